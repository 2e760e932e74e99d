// SPDX-License-Identifier: MIT
// The command line's map of the Unicode blocks Box Drawing (U+2500 to U+257F)
// and Block Elements (U+2580 to U+259F): one ASCII character for each, by its
// class. Horizontal lines of every weight and dash give "-", the double one
// "=", vertical lines, tees and crosses "|", corners of every kind (light,
// heavy, double, rounded) "+", the full block, the shades and the blocks of
// three quadrants "X", lower blocks "_", upper blocks "~", and the left and
// right blocks a blank, as the dialogue's table has them (conversion_table.h).
// For the 48 of them that code page 437 has, the result is the dialogue's.
// The quadrants follow their nearest kin (a lower one the lower half block, an
// upper one the upper half block, two diagonal ones a shade); the diagonals
// become "/", "\" and "X".
#ifndef MORVENIX_CONVERTER_BOX_MAP_H_
#define MORVENIX_CONVERTER_BOX_MAP_H_

#include <array>

namespace morvenix {

inline constexpr char32_t kBoxMapFirst = 0x2500;
inline constexpr char32_t kBoxMapLast = 0x259F;

// clang-format off
inline constexpr std::array<char, kBoxMapLast - kBoxMapFirst + 1> kBoxMap = {
    '-',  // U+2500 ─ light horizontal
    '-',  // U+2501 ━ heavy horizontal
    '|',  // U+2502 │ light vertical
    '|',  // U+2503 ┃ heavy vertical
    '-',  // U+2504 ┄ light triple dash horizontal
    '-',  // U+2505 ┅ heavy triple dash horizontal
    '|',  // U+2506 ┆ light triple dash vertical
    '|',  // U+2507 ┇ heavy triple dash vertical
    '-',  // U+2508 ┈ light quadruple dash horizontal
    '-',  // U+2509 ┉ heavy quadruple dash horizontal
    '|',  // U+250A ┊ light quadruple dash vertical
    '|',  // U+250B ┋ heavy quadruple dash vertical
    '+',  // U+250C ┌ light down and right
    '+',  // U+250D ┍ down light and right heavy
    '+',  // U+250E ┎ down heavy and right light
    '+',  // U+250F ┏ heavy down and right
    '+',  // U+2510 ┐ light down and left
    '+',  // U+2511 ┑ down light and left heavy
    '+',  // U+2512 ┒ down heavy and left light
    '+',  // U+2513 ┓ heavy down and left
    '+',  // U+2514 └ light up and right
    '+',  // U+2515 ┕ up light and right heavy
    '+',  // U+2516 ┖ up heavy and right light
    '+',  // U+2517 ┗ heavy up and right
    '+',  // U+2518 ┘ light up and left
    '+',  // U+2519 ┙ up light and left heavy
    '+',  // U+251A ┚ up heavy and left light
    '+',  // U+251B ┛ heavy up and left
    '|',  // U+251C ├ light vertical and right
    '|',  // U+251D ┝ vertical light and right heavy
    '|',  // U+251E ┞ up heavy and right down light
    '|',  // U+251F ┟ down heavy and right up light
    '|',  // U+2520 ┠ vertical heavy and right light
    '|',  // U+2521 ┡ down light and right up heavy
    '|',  // U+2522 ┢ up light and right down heavy
    '|',  // U+2523 ┣ heavy vertical and right
    '|',  // U+2524 ┤ light vertical and left
    '|',  // U+2525 ┥ vertical light and left heavy
    '|',  // U+2526 ┦ up heavy and left down light
    '|',  // U+2527 ┧ down heavy and left up light
    '|',  // U+2528 ┨ vertical heavy and left light
    '|',  // U+2529 ┩ down light and left up heavy
    '|',  // U+252A ┪ up light and left down heavy
    '|',  // U+252B ┫ heavy vertical and left
    '|',  // U+252C ┬ light down and horizontal
    '|',  // U+252D ┭ left heavy and right down light
    '|',  // U+252E ┮ right heavy and left down light
    '|',  // U+252F ┯ down light and horizontal heavy
    '|',  // U+2530 ┰ down heavy and horizontal light
    '|',  // U+2531 ┱ right light and left down heavy
    '|',  // U+2532 ┲ left light and right down heavy
    '|',  // U+2533 ┳ heavy down and horizontal
    '|',  // U+2534 ┴ light up and horizontal
    '|',  // U+2535 ┵ left heavy and right up light
    '|',  // U+2536 ┶ right heavy and left up light
    '|',  // U+2537 ┷ up light and horizontal heavy
    '|',  // U+2538 ┸ up heavy and horizontal light
    '|',  // U+2539 ┹ right light and left up heavy
    '|',  // U+253A ┺ left light and right up heavy
    '|',  // U+253B ┻ heavy up and horizontal
    '|',  // U+253C ┼ light vertical and horizontal
    '|',  // U+253D ┽ left heavy and right vertical light
    '|',  // U+253E ┾ right heavy and left vertical light
    '|',  // U+253F ┿ vertical light and horizontal heavy
    '|',  // U+2540 ╀ up heavy and down horizontal light
    '|',  // U+2541 ╁ down heavy and up horizontal light
    '|',  // U+2542 ╂ vertical heavy and horizontal light
    '|',  // U+2543 ╃ left up heavy and right down light
    '|',  // U+2544 ╄ right up heavy and left down light
    '|',  // U+2545 ╅ left down heavy and right up light
    '|',  // U+2546 ╆ right down heavy and left up light
    '|',  // U+2547 ╇ down light and up horizontal heavy
    '|',  // U+2548 ╈ up light and down horizontal heavy
    '|',  // U+2549 ╉ right light and left vertical heavy
    '|',  // U+254A ╊ left light and right vertical heavy
    '|',  // U+254B ╋ heavy vertical and horizontal
    '-',  // U+254C ╌ light double dash horizontal
    '-',  // U+254D ╍ heavy double dash horizontal
    '|',  // U+254E ╎ light double dash vertical
    '|',  // U+254F ╏ heavy double dash vertical
    '=',  // U+2550 ═ double horizontal
    '|',  // U+2551 ║ double vertical
    '+',  // U+2552 ╒ down single and right double
    '+',  // U+2553 ╓ down double and right single
    '+',  // U+2554 ╔ double down and right
    '+',  // U+2555 ╕ down single and left double
    '+',  // U+2556 ╖ down double and left single
    '+',  // U+2557 ╗ double down and left
    '+',  // U+2558 ╘ up single and right double
    '+',  // U+2559 ╙ up double and right single
    '+',  // U+255A ╚ double up and right
    '+',  // U+255B ╛ up single and left double
    '+',  // U+255C ╜ up double and left single
    '+',  // U+255D ╝ double up and left
    '|',  // U+255E ╞ vertical single and right double
    '|',  // U+255F ╟ vertical double and right single
    '|',  // U+2560 ╠ double vertical and right
    '|',  // U+2561 ╡ vertical single and left double
    '|',  // U+2562 ╢ vertical double and left single
    '|',  // U+2563 ╣ double vertical and left
    '|',  // U+2564 ╤ down single and horizontal double
    '|',  // U+2565 ╥ down double and horizontal single
    '|',  // U+2566 ╦ double down and horizontal
    '|',  // U+2567 ╧ up single and horizontal double
    '|',  // U+2568 ╨ up double and horizontal single
    '|',  // U+2569 ╩ double up and horizontal
    '|',  // U+256A ╪ vertical single and horizontal double
    '|',  // U+256B ╫ vertical double and horizontal single
    '|',  // U+256C ╬ double vertical and horizontal
    '+',  // U+256D ╭ light arc down and right
    '+',  // U+256E ╮ light arc down and left
    '+',  // U+256F ╯ light arc up and left
    '+',  // U+2570 ╰ light arc up and right
    '/',  // U+2571 ╱ light diagonal upper right to lower left
    '\\',  // U+2572 ╲ light diagonal upper left to lower right
    'X',  // U+2573 ╳ light diagonal cross
    '-',  // U+2574 ╴ light left
    '|',  // U+2575 ╵ light up
    '-',  // U+2576 ╶ light right
    '|',  // U+2577 ╷ light down
    '-',  // U+2578 ╸ heavy left
    '|',  // U+2579 ╹ heavy up
    '-',  // U+257A ╺ heavy right
    '|',  // U+257B ╻ heavy down
    '-',  // U+257C ╼ light left and heavy right
    '|',  // U+257D ╽ light up and heavy down
    '-',  // U+257E ╾ heavy left and light right
    '|',  // U+257F ╿ heavy up and light down
    '~',  // U+2580 ▀ upper half block
    '_',  // U+2581 ▁ lower one eighth block
    '_',  // U+2582 ▂ lower one quarter block
    '_',  // U+2583 ▃ lower three eighths block
    '_',  // U+2584 ▄ lower half block
    '_',  // U+2585 ▅ lower five eighths block
    '_',  // U+2586 ▆ lower three quarters block
    '_',  // U+2587 ▇ lower seven eighths block
    'X',  // U+2588 █ full block
    ' ',  // U+2589 ▉ left seven eighths block
    ' ',  // U+258A ▊ left three quarters block
    ' ',  // U+258B ▋ left five eighths block
    ' ',  // U+258C ▌ left half block
    ' ',  // U+258D ▍ left three eighths block
    ' ',  // U+258E ▎ left one quarter block
    ' ',  // U+258F ▏ left one eighth block
    ' ',  // U+2590 ▐ right half block
    'X',  // U+2591 ░ light shade
    'X',  // U+2592 ▒ medium shade
    'X',  // U+2593 ▓ dark shade
    '~',  // U+2594 ▔ upper one eighth block
    ' ',  // U+2595 ▕ right one eighth block
    '_',  // U+2596 ▖ quadrant lower left
    '_',  // U+2597 ▗ quadrant lower right
    '~',  // U+2598 ▘ quadrant upper left
    'X',  // U+2599 ▙ quadrant upper left and lower left and lower right
    'X',  // U+259A ▚ quadrant upper left and lower right
    'X',  // U+259B ▛ quadrant upper left and upper right and lower left
    'X',  // U+259C ▜ quadrant upper left and upper right and lower right
    '~',  // U+259D ▝ quadrant upper right
    'X',  // U+259E ▞ quadrant upper right and lower left
    'X',  // U+259F ▟ quadrant upper right and lower left and lower right
};
// clang-format on

// The ASCII character that `c` becomes, or 0 when it is no box drawing or
// block element and stays as it is.
constexpr char BoxReplacement(char32_t c) {
  return c >= kBoxMapFirst && c <= kBoxMapLast ? kBoxMap[c - kBoxMapFirst] : '\0';
}

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_BOX_MAP_H_

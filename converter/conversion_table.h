// SPDX-License-Identifier: MIT
// The conversion table: which code page 437 characters are replaced by a plain
// ASCII look-alike, and by which one. Every replacement is one character for
// one, so a converted line keeps its length.
#ifndef MORVENIX_CONVERTER_CONVERSION_TABLE_H_
#define MORVENIX_CONVERTER_CONVERSION_TABLE_H_

#include <array>
#include <cstdint>

#include "services/text.h"

namespace morvenix {

// One test of the table: the codes `first` to `last` become `replacement`, or
// stay as they are when `replacement` is kUnchanged.
struct ConversionRule {
  std::uint8_t first;
  std::uint8_t last;
  int replacement;
};

inline constexpr int kUnchanged = -1;

// The tests in the order they are made; the first one that matches a code
// decides. A code that matches none (only 0) stays as it is.
inline constexpr ConversionRule kConversionRules[] = {
    {12, 12, kUnchanged},    // form feed
    {32, 126, kUnchanged},   // printable ASCII
    {128, 175, kUnchanged},  // accented letters, currency signs, punctuation
    {127, 127, ' '},         // delete
    {221, 222, ' '},         // left and right half blocks
    {224, 247, ' '},         // Greek letters and mathematical signs
    {255, 255, ' '},         // non-breaking blank
    {196, 196, '-'},         // single horizontal line
    {205, 205, '='},         // double horizontal line
    {176, 178, 'X'},         // light, medium and dark shade
    {219, 219, 'X'},         // full block
    // Vertical lines, tees and crosses.
    {179, 182, '|'},  // single vertical, its left tees
    {185, 186, '|'},  // double left tee, double vertical
    {193, 195, '|'},  // single bottom, top and right tees
    {197, 199, '|'},  // single cross, right tees
    {202, 204, '|'},  // double bottom, top and right tees
    {206, 210, '|'},  // double cross, mixed tees
    {215, 216, '|'},  // mixed crosses
    // Corners.
    {183, 184, '+'},  // mixed top right corners
    {187, 192, '+'},  // double and mixed right corners, single top right, bottom left
    {200, 201, '+'},  // double bottom left, top left
    {211, 214, '+'},  // mixed left corners
    {217, 218, '+'},  // single bottom right, top left
    {220, 220, '_'},  // lower half block
    {223, 223, '~'},  // upper half block
    {248, 254, '*'},  // degree, bullets, square root, superscripts, small square
    {1, 31, '^'},     // control characters, tab and 26 among them
};

// The byte each code becomes: itself when the table leaves it unchanged.
constexpr std::array<std::uint8_t, 256> BuildConversionMap() {
  std::array<std::uint8_t, 256> map{};
  std::array<bool, 256> decided{};
  for (int code = 0; code < 256; ++code) map[code] = static_cast<std::uint8_t>(code);
  for (const ConversionRule& rule : kConversionRules) {
    for (int code = rule.first; code <= rule.last; ++code) {
      if (decided[code]) continue;
      decided[code] = true;
      if (rule.replacement != kUnchanged) map[code] = static_cast<std::uint8_t>(rule.replacement);
    }
  }
  return map;
}

inline constexpr std::array<std::uint8_t, 256> kConversionMap = BuildConversionMap();

// The replacement of one code 0 to 255: the empty text when the character is
// left unchanged, else one character. Codes outside 0 to 255 have none.
Text Replacement(int code);

}  // namespace morvenix

#endif  // MORVENIX_CONVERTER_CONVERSION_TABLE_H_

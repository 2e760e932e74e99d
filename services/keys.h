// SPDX-License-Identifier: MIT
// Key codes: what Console::PollKey gives for a key. Character keys give their
// code page 437 code; keys without a character give minus their PC scan code.
#ifndef MORVENIX_SERVICES_KEYS_H_
#define MORVENIX_SERVICES_KEYS_H_

namespace morvenix::keys {

inline constexpr int kEnter = 13;
inline constexpr int kBackspace = 8;
inline constexpr int kEscape = 27;
inline constexpr int kF1 = -59;  // F1 to F10 are -59 to -68
inline constexpr int kF11 = -133;
inline constexpr int kF12 = -134;
inline constexpr int kHome = -71;
inline constexpr int kUp = -72;
inline constexpr int kPageUp = -73;
inline constexpr int kLeft = -75;
inline constexpr int kRight = -77;
inline constexpr int kEnd = -79;
inline constexpr int kDown = -80;
inline constexpr int kPageDown = -81;
inline constexpr int kInsert = -82;
inline constexpr int kDelete = -83;
// NUL, as the PC keyboard gives it (scan code 3).
inline constexpr int kNul = -3;

}  // namespace morvenix::keys

#endif  // MORVENIX_SERVICES_KEYS_H_

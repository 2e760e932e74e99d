// SPDX-License-Identifier: MIT
// The common constants that every module of a program uses instead of literal
// numbers and characters. They are true constants here, so they hold their
// values from the first instruction of a program on.
#ifndef MORVENIX_LIBRARY_CONSTANTS_H_
#define MORVENIX_LIBRARY_CONSTANTS_H_

#include <string_view>

#include "services/text.h"

namespace morvenix {

inline constexpr Integer Zero = 0, One = 1, Two = 2, Three = 3, Four = 4, Five = 5, Six = 6,
                         Seven = 7, Eight = 8, Nine = 9;
inline constexpr Integer True = -One;
inline constexpr Integer False = Zero;

inline constexpr Integer TabCode = 9;
inline constexpr std::string_view TabChar = "\t";
inline constexpr Integer CrCode = 13;
inline constexpr std::string_view CrChar = "\r";
inline constexpr Integer EscCode = 27;
inline constexpr std::string_view EscChar = "\x1b";
inline constexpr Integer BackCode = Eight;
inline constexpr std::string_view BackChar = "\b";
inline constexpr Integer SpaceCode = 32;
inline constexpr std::string_view SpaceChar = " ";
inline constexpr Integer LfCode = 10;
inline constexpr std::string_view LfChar = "\n";
inline constexpr Integer FfCode = 12;
inline constexpr std::string_view FfChar = "\f";
inline constexpr std::string_view EmptyText = "";
inline constexpr std::string_view SemicolonText = ";";

}  // namespace morvenix

#endif  // MORVENIX_LIBRARY_CONSTANTS_H_

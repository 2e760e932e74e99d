// SPDX-License-Identifier: MIT
// The PC screen the programs were written for: 25 rows of 80 columns, both
// counted from 1. Where a terminal is another size, the layers below map
// these onto it.
#ifndef MORVENIX_SERVICES_SCREEN_SIZE_H_
#define MORVENIX_SERVICES_SCREEN_SIZE_H_

namespace morvenix {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

}  // namespace morvenix

#endif  // MORVENIX_SERVICES_SCREEN_SIZE_H_

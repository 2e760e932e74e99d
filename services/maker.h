// SPDX-License-Identifier: MIT
// The maker's own texts, shown by the programs' banners. Their lengths are
// what the banner layouts rest on.
#ifndef MORVENIX_SERVICES_MAKER_H_
#define MORVENIX_SERVICES_MAKER_H_

#include <string_view>

namespace morvenix::maker {

// Stands before the notice's year: 15 characters, a blank at each end.
inline constexpr std::string_view kNoticeLeadIn = " Copyright (c) ";
// Follows the year: 37 characters, naming the maker and ending with a blank.
inline constexpr std::string_view kNoticeClose = " by Quillfeather Softworks of Tarnby ";
// The maker's bulletin board, telephone, modem and town.
inline constexpr std::string_view kContactLine =
    "Quillfeather BBS (555) 014-2277, 2400 baud 8N1, Tarnby, Elmshire";
// The maker's postal address.
inline constexpr std::string_view kAddressLine = "12 Lanternwell Row, Tarnby, Elmshire";

static_assert(kNoticeLeadIn.size() == 15);
static_assert(kNoticeClose.size() == 37);

// The stamper's banner, row 1: the notice for 1992 that follows the program's
// name, version and date; two blanks before it, one after.
inline constexpr std::string_view kStamperNotice =
    "  Copyright (c) 1992 Quillfeather Softworks of Tarnby ";
// The stamper's banner, row 2: the maker's bulletin board and address, as wide
// as row 1.
inline constexpr std::string_view kStamperContact =
    " Quillfeather BBS (555) 014-2277, 2400 baud 8N1 * 12 Lanternwell Row, Tarnby   ";

static_assert(kStamperNotice.size() == 54);
static_assert(kStamperContact.size() == 79);

}  // namespace morvenix::maker

#endif  // MORVENIX_SERVICES_MAKER_H_

// SPDX-License-Identifier: MIT
#include "library/notice.h"

#include "library/constants.h"
#include "services/maker.h"

namespace morvenix {

void Notice(Console& console, const ProgramIdentity& identity) {
  console.PrintText(SpaceChar);
  console.PrintText(identity.ProgramName);
  // The blank and a name of up to 9 characters fit in the 10 columns before the version; a longer
  // name pushes it right.
  console.PrintTab(11);
  console.PrintText(identity.ProgramVersion);
  console.PrintTab(16);
  console.PrintText(identity.ProgramDate);
  console.PrintTab(24);
  console.PrintText(maker::kNoticeLeadIn);
  console.PrintText(identity.ProgramYear);
  console.PrintTab(43);
  // PrintLine sets the column count back to 0, so the contact line starts afresh.
  console.PrintLine(maker::kNoticeClose);
  console.PrintText(SpaceChar);
  console.PrintLine(maker::kContactLine);
  console.PrintLine(EmptyText);
}

}  // namespace morvenix

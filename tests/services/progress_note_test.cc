// SPDX-License-Identifier: MIT
#include "services/progress_note.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace morvenix {
namespace {

// One update of a run that began at 0 ms: when, how far, and the note shown
// (empty for none).
struct Step {
  std::int64_t at_ms;
  int percent;
  std::string note;
};

TEST(ProgressNoteTest, ShowsLateAndSeldomInFiveColumns) {
  const Step steps[] = {
      {0, 1, ""},            // quick work shows nothing
      {499, 10, ""},         //
      {500, 12, "  12%"},    // half a second in: the first note
      {600, 20, ""},         // too soon after it
      {750, 20, "  20%"},    //
      {1200, 20, ""},        // no change, nothing sent
      {1300, 7, "   7%"},    //
      {1600, 100, " 100%"},  //
      {2000, 250, ""},       // past the whole is the whole: no change
      {2300, -5, "   0%"},   //
  };
  ProgressNote note;
  EXPECT_EQ(note.Update(50, 10'000), std::nullopt) << "nothing before the work begins";
  note.Start(0);
  for (const Step& step : steps) {
    EXPECT_EQ(note.Update(step.percent, step.at_ms).value_or(""), step.note) << step.at_ms;
  }
  // A new piece of work waits its own half second.
  note.Start(3000);
  EXPECT_EQ(note.Update(50, 3400), std::nullopt);
  EXPECT_EQ(note.Update(50, 3500).value_or(""), "  50%");
}

}  // namespace
}  // namespace morvenix

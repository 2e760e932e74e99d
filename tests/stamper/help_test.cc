// SPDX-License-Identifier: MIT
#include "stamper/help.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/cp437.h"
#include "services/maker.h"
#include "tests/stamper/stamper_run.h"
#include "tests/support/help_expected.h"

namespace morvenix {
namespace {

using tests::Colouring;
using tests::ExpectedColours;
using tests::ExpectedHelpRow;
using tests::Screen;
using tests::StamperRun;

// Drives the help pages on an in-memory console and compares what the screen holds with expected
// rows and colours. HelpRun answers each wait for a key from a script and stores a copy of the
// screen at that moment, so the tests examine finished snapshots after the run is over. Screen
// rows and columns are numbered from 1, while the vectors holding them start at 0. The last two
// tests call the prompt and banner functions directly, without the pages around them.
const char* const kPrompt = tests::kHelpPrompt;

std::string BannerRow1() { return Utf8ToCp437(tests::HelpBannerRow1()); }

// Screen rows are compared at full width, so an expected text needs its trailing blanks.
// Padded("") is a wholly blank row; a text longer than the row would be cut.
std::string Padded(std::string_view text) {
  std::string row(text);
  row.resize(Console::kColumns, ' ');
  return row;
}

// Whole rows are compared, including the blank ones, so text left over from the preceding page
// fails the test too.
void ExpectPageRows(const Screen& screen, int page, const std::string& context) {
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.rows[row - 1], Padded(Utf8ToCp437(ExpectedHelpRow(page, row))))
        << context << ", page " << page << ", row " << row;
  }
}

// Each cell starts with attribute 7, then the listed runs are painted over it, both end columns
// included. A run in row 4 from column 1 to 3 fills expected[3][0] to expected[3][2]. A cell
// outside the runs must therefore still be 7 on the screen.
void ExpectPageColours(const Screen& screen, int page, const std::string& context) {
  std::vector<std::vector<int>> expected(25, std::vector<int>(80, 7));
  for (const Colouring& run : ExpectedColours(page)) {
    for (int column = run.first; column <= run.last; ++column) {
      expected[run.row - 1][column - 1] = run.colour;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(screen.colours[row - 1], expected[row - 1])
        << context << ", page " << page << ", colours of row " << row;
  }
}

// The help pages run with `answers[i]` typed at the i-th wait for a key; once
// the answers are used up the keyboard has ended.
struct HelpRun {
  // The whole run happens inside the constructor. The callback keeps `this` and fills at_waits, so
  // a copied HelpRun would hold a callback that still points at the first object. Redirection has
  // to be set before Run starts.
  explicit HelpRun(std::vector<std::vector<int>> answers, bool redirected = false) {
    run.console.set_redirected(redirected);
    run.console.set_on_wait([this, answers](MemoryConsole& console) {
      at_waits.push_back(Screen::Of(console));
      // The snapshot is already stored, so the size is the number of this wait: at the first wait
      // it is 1 and answers[0] is typed. Past the last answer nothing is typed.
      if (at_waits.size() <= answers.size()) {
        for (int key : answers[at_waits.size() - 1]) console.Type({key});
      }
    });
    status = run.Run(ShowHelp);
    at_end = Screen::Of(run.console);
  }

  StamperRun run;
  std::vector<Screen> at_waits;
  Screen at_end;
  int status = -1;
};

const std::vector<int> kSpace = {' '};
const std::vector<int> kEscape = {27};

TEST(HelpPagesTest, FourSpacesShowEveryPageRowByRowInItsColours) {
  HelpRun help({kSpace, kSpace, kSpace, kSpace});
  EXPECT_EQ(help.status, 0);
  // The loop below indexes at_waits up to 3, so a wrong count must stop the test here.
  ASSERT_EQ(help.at_waits.size(), 4u) << "page 5 must end the run without waiting";
  for (int page = 1; page <= 4; ++page) {
    const Screen& screen = help.at_waits[page - 1];
    ExpectPageRows(screen, page, "at the prompt");
    ExpectPageColours(screen, page, "at the prompt");
    EXPECT_FALSE(screen.cursor_visible) << "page " << page;
  }
  // Page 5 has no wait, so it can only be seen in the snapshot taken after the run.
  ExpectPageRows(help.at_end, 5, "at the end");
  ExpectPageColours(help.at_end, 5, "at the end");
  EXPECT_EQ(help.at_end.cursor_row, 23);
  EXPECT_EQ(help.at_end.cursor_column, 1);
  EXPECT_TRUE(help.at_end.cursor_visible);
}

TEST(HelpPagesTest, BannerRowsAreAsWideAsTheNotice) {
  // After conversion to code page 437 one byte is one column, so size() measures the width on the
  // screen.
  EXPECT_EQ(BannerRow1().size(), 79u);
  EXPECT_EQ(maker::kStamperNotice.substr(0, 2), "  ");
  EXPECT_EQ(maker::kStamperNotice.back(), ' ');
  EXPECT_NE(maker::kStamperNotice.find("Quillfeather Softworks"), std::string_view::npos);
  EXPECT_EQ(maker::kStamperContact.size(), 79u);
}

TEST(HelpPagesTest, EscapeAtAPromptEndsTheRunThereWithThePromptErased) {
  for (int prompt = 1; prompt <= 4; ++prompt) {
    // Prompt 3, for example, needs two spaces to get past pages 1 and 2, then Escape, which makes
    // three waits in all.
    std::vector<std::vector<int>> answers(static_cast<std::size_t>(prompt - 1), kSpace);
    answers.push_back(kEscape);
    HelpRun help(answers);
    std::string name = "escape at prompt " + std::to_string(prompt);
    EXPECT_EQ(help.status, 0) << name;
    EXPECT_EQ(help.at_waits.size(), static_cast<std::size_t>(prompt)) << name;
    // The page stays; only its prompt is blanked.
    Screen expected = help.at_waits.back();
    // Index 24 is screen row 25, where the prompt stands. The other rows must equal the snapshot
    // from the last wait.
    expected.rows[24] = Padded("");
    for (int row = 1; row <= 25; ++row) {
      EXPECT_EQ(help.at_end.rows[row - 1], expected.rows[row - 1]) << name << ", row " << row;
    }
    EXPECT_EQ(help.at_end.cursor_row, 23) << name;
    EXPECT_EQ(help.at_end.cursor_column, 1) << name;
    EXPECT_TRUE(help.at_end.cursor_visible) << name;
  }
}

TEST(HelpPagesTest, OtherKeysAtThePromptDoNothing) {
  struct Case {
    const char* name;
    int key;
  } cases[] = {
      {"letter", 'a'},   {"capital letter", 'Q'},  {"Enter", keys::kEnter},
      {"F1", keys::kF1}, {"cursor up", keys::kUp}, {"Backspace", keys::kBackspace},
      {"digit", '1'},    {"F1's low byte", 197},
  };
  for (const Case& c : cases) {
    // The key is offered once, then twice in a row, and only then Escape. If it is ignored each
    // time there are exactly three waits, all on page 1; a key that turned the page or left would
    // change the count or the rows.
    HelpRun help({{c.key}, {c.key, c.key}, kEscape});
    EXPECT_EQ(help.status, 0) << c.name;
    ASSERT_EQ(help.at_waits.size(), 3u) << c.name;
    for (std::size_t i = 1; i < help.at_waits.size(); ++i) {
      EXPECT_EQ(help.at_waits[i].rows, help.at_waits[0].rows) << c.name << ", wait " << i;
      EXPECT_EQ(help.at_waits[i].colours, help.at_waits[0].colours) << c.name << ", wait " << i;
    }
    ExpectPageRows(help.at_waits[2], 1, c.name);
    EXPECT_EQ(help.at_end.rows[24], Padded("")) << c.name;
  }
}

TEST(HelpPagesTest, KeyboardAtItsEndLeavesAsEscapeWould) {
  // With no answers the first wait already finds the keyboard at its end, so one snapshot is
  // expected and the run must still return.
  HelpRun help({});
  EXPECT_EQ(help.status, 0);
  ASSERT_EQ(help.at_waits.size(), 1u);
  ExpectPageRows(help.at_waits[0], 1, "at the prompt");
  EXPECT_EQ(help.at_end.rows[24], Padded(""));
  EXPECT_EQ(help.at_end.rows[3], help.at_waits[0].rows[3]) << "no further page is drawn";
  EXPECT_EQ(help.at_end.cursor_row, 23);
  EXPECT_TRUE(help.at_end.cursor_visible);
}

TEST(HelpPagesTest, RedirectedOutputTakesTheBodyWhileTheScreenKeepsTheColouredRows) {
  HelpRun shown({kSpace, kSpace, kSpace, kSpace});
  HelpRun redirected({kSpace, kSpace, kSpace, kSpace}, /*redirected=*/true);
  EXPECT_EQ(redirected.status, 0);
  ASSERT_EQ(redirected.at_waits.size(), 4u);

  // The same bytes reach standard output either way, none of them placed ones.
  const std::string& output = redirected.run.console.output();
  // The plain run serves as the reference: redirection may change what the screen shows, but not
  // the bytes written to standard output.
  EXPECT_EQ(output, shown.run.console.output());
  std::string start =
      "\r\n\r\n\r\n Print the date and time in a variety of formats imbedded in your text to "
      "the\r\n";
  EXPECT_EQ(output.substr(0, start.size()), start);
  EXPECT_NE(output.find(Utf8ToCp437(" [row] specified.                        │ @m    / @d  / "
                                    "@y   │              │ \r\n")),
            std::string::npos);
  EXPECT_NE(output.find(" Append a dateline to Front Door Mailer logs.\r\n\r\n"),
            std::string::npos);
  // These texts are drawn at fixed positions, so none of them may turn up in the redirected
  // stream.
  for (std::string_view placed :
       {std::string_view(maker::kStamperNotice), std::string_view(kPrompt),
        std::string_view("VOR - Chronotag"), std::string_view(" VOR /FILE [text] {"),
        std::string_view(" Please review")}) {
    EXPECT_EQ(output.find(placed), std::string::npos) << placed;
  }

  // The cursor does not follow redirected lines, so the headings of pages 3
  // to 5 land on row 3, where the banner left it.
  struct Shown {
    // Page and row count from 1. Only the beginning of the row is compared, and the colour only in
    // its first column. The page selects a wait, so page 5, which has none, cannot be listed here.
    int page, row;
    std::string start;
    int colour;
  } shown_rows[] = {
      {1, 1, BannerRow1(), 30},
      {1, 2, std::string(maker::kStamperContact), 30},
      {1, 4, "                       VOR - Chronotag", 15},
      {1, 25, kPrompt, 19},
      {2, 4, " VOR [color] [row] [column] [text]", 12},
      {2, 25, kPrompt, 19},
      {3, 3, " VOR /REN [oldfile] [newfile]", 12},
      {4, 3, " VOR /CLOCK", 12},
      {4, 25, kPrompt, 19},
  };
  for (const Shown& s : shown_rows) {
    const Screen& screen = redirected.at_waits[static_cast<std::size_t>(s.page - 1)];
    std::string name = "page " + std::to_string(s.page) + ", row " + std::to_string(s.row);
    EXPECT_EQ(screen.rows[s.row - 1].substr(0, s.start.size()), s.start) << name;
    EXPECT_EQ(screen.colours[s.row - 1][0], s.colour) << name;
  }
  // No body line reaches the screen.
  EXPECT_EQ(redirected.at_waits[0].rows[5], Padded(""));
  EXPECT_EQ(redirected.at_waits[1].rows[5], Padded(""));
  EXPECT_EQ(redirected.at_end.rows[20].substr(0, 14), " Please review");
  EXPECT_EQ(redirected.at_end.rows[5], Padded(""));
}

TEST(PagePromptTest, ErasesThePromptThroughStandardOutput) {
  StamperRun run;
  // The 'x' must be swallowed without ending the prompt. Only the space is handed back in `key`,
  // and no key is left over.
  run.console.Type({'x', ' '});
  Text key;
  // Starting away from row 23, column 1 shows that PagePrompt itself puts the cursor there.
  run.console.Locate(7, 9);
  PagePrompt(run.stamper, key);
  EXPECT_EQ(key, " ");
  // The prompt is erased by printing 33 blanks, so these reach standard output although the
  // prompt's own text does not.
  EXPECT_EQ(run.console.output(), std::string(33, ' '));
  EXPECT_EQ(run.console.RowText(25), Padded(""));
  EXPECT_EQ(run.console.CursorRow(), 23);
  EXPECT_EQ(run.console.CursorColumn(), 1);
  EXPECT_EQ(run.console.keys_left(), 0u);
}

TEST(ShowBannerTest, ClearsTheScreenAndLeavesTheCursorAtRowThree) {
  StamperRun run;
  // Coloured text and a displaced cursor come first, so the checks below can tell a real clearing
  // from a screen that was empty anyway.
  run.console.PutText("old", 12, 5, 14);
  run.console.Locate(18, 40);
  ShowBanner(run.stamper);
  EXPECT_EQ(run.console.RowText(1), Padded(BannerRow1()));
  EXPECT_EQ(run.console.RowText(2), Padded(maker::kStamperContact));
  EXPECT_EQ(run.console.RowText(12), Padded(""));
  EXPECT_EQ(run.console.At(12, 5).attribute, 7);
  EXPECT_EQ(run.console.CursorRow(), 3);
  EXPECT_EQ(run.console.CursorColumn(), 1);
  // The banner is placed on the screen rather than printed, so redirected output never receives
  // it.
  EXPECT_EQ(run.console.output(), "");
}

}  // namespace
}  // namespace morvenix

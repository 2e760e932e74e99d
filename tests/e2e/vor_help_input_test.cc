// SPDX-License-Identifier: MIT
// The help pages of the real vor binary without a terminal: the keys come from
// standard input, and its end (or its absence) leaves the pages as Escape
// does, so that no run can hang.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/subprocess.h"

namespace morvenix::tests {
namespace {

// A line of each page's body, and how each page's printing ends.
const char* const kPageLines[] = {
    " & Front Door log entries.\r\n",
    " WHERE you want it to be displayed!      \xB3 yy-mm-dd ",
    " of the [oldfile] extension if .jj is given for [newfile].  This naming\r\n",
    " Check the system date/time.  Returns errorlevels depending on conditions:\r\n",
    " Append information to FD Mlr logs.  For [symbol] use the } symbol when you\r\n",
};
const char* const kPageEnds[] = {
    "                          : VOR /FD DATE [version]\r\n",
    "\xC1\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xD9 ",
    " is popular for distrubution of BBS NET node lists.\r\n",
    "                               2: Year < 1992 AND Time = 00:00\r\n",
    " Append a dateline to Front Door Mailer logs.\r\n\r\n",
};
// The page prompt is blanked through standard output.
const std::string kErasedPrompt(33, ' ');

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(VorHelpInputTest, KeysFromStandardInputAndItsEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    bool close_input;
    std::string input;
    int last_page;  // the last page printed
  } cases[] = {
      {"no standard input at all", {}, true, "", 1},
      {"standard input at its end", {}, false, "", 1},
      {"numbers out of range, no input", {"200", "1", "1", "Hi"}, true, "", 1},
      {"escape at the first prompt", {}, false, "\x1b", 1},
      {"other keys, then the end", {}, false, "ab\rq\x1b[A", 1},
      {"two spaces, then the end", {}, false, "  ", 3},
      {"three spaces and escape", {}, false, "   \x1b", 4},
      {"four spaces", {}, false, "    ", 5},
      {"a fifth space is not waited for", {}, false, "     x", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOptions options;
    options.arguments = c.arguments;
    options.close_input = c.close_input;
    options.input = c.input;
    options.new_session = true;
    options.timeout_seconds = 10;
    RunResult result = RunBinary(VOR_BINARY, options);
    EXPECT_FALSE(result.timed_out);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.errors, "");
    for (int page = 1; page <= 5; ++page) {
      std::string page_end = kPageEnds[page - 1];
      if (page < 5) page_end += kErasedPrompt;
      bool printed = result.output.find(kPageLines[page - 1]) != std::string::npos;
      EXPECT_EQ(printed, page <= c.last_page) << "page " << page;
      bool ended = result.output.find(page_end) != std::string::npos;
      EXPECT_EQ(ended, page <= c.last_page) << "end of page " << page;
      if (page == c.last_page) {
        EXPECT_TRUE(EndsWith(result.output, page_end)) << "the run stops after page " << page;
      }
    }
    // Placed rows never reach standard output.
    EXPECT_EQ(result.output.find("Press <SpaceBar>"), std::string::npos);
    EXPECT_EQ(result.output.find("Quillfeather"), std::string::npos);
  }
}

}  // namespace
}  // namespace morvenix::tests

// SPDX-License-Identifier: MIT
// Code page 437 with CR LF made into UTF-8 with LF, in pieces of every size,
// and the names of the two formats.
#include "services/unix_text.h"

#include <gtest/gtest.h>

#include <string>

namespace morvenix {
namespace {

// Turns code page 437 text into UTF-8 with LF line ends through an encoder fed in pieces, and
// checks that the size of the pieces does not change the result; the names of the output formats
// are checked apart from it.
TEST(UnixTextTest, EncodesCodePage437WithLfLineEnds) {
  struct Case {
    const char* name;
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"a log line", "Temp 20\xf8 \xab \xc0\xc4\r\n", "Temp 20° ½ └─\n"},
      {"every line end", "a\r\n\r\nb\n", "a\n\nb\n"},
      {"a lone CR stays", "a\rb\r", "a\rb\r"},
      {"two CRs before a LF", "a\r\r\n", "a\r\n"},
      {"controls stay bytes", std::string("\x01\x1b\t\x7f\0", 5),
       std::string("\x01\x1b\t\x7f\0", 5)},
      {"255 is the no-break space", "\xff", "\xc2\xa0"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    // Pieces of one byte part each CR from its LF, so the encoder has to hold a CR until the next
    // byte or End decides. In "a\r\r\n" the second CR shows the first to be a lone one, and goes
    // itself with the LF.
    for (std::size_t piece : {std::size_t{1}, std::size_t{2}, std::size_t{1000}}) {
      UnixTextEncoder encoder;
      std::string out;
      for (std::size_t at = 0; at < c.in.size(); at += piece) {
        encoder.Append(std::string_view(c.in).substr(at, piece), out);
      }
      encoder.End(out);
      EXPECT_EQ(out, c.out) << c.name << ", pieces of " << piece;
    }
  }
}

TEST(UnixTextTest, NamesOfTheFormats) {
  EXPECT_EQ(ParseOutputFormat("unix"), OutputFormat::kUnix);
  EXPECT_EQ(ParseOutputFormat("Unix"), OutputFormat::kUnix);
  EXPECT_EQ(ParseOutputFormat("dos"), OutputFormat::kDos);
  EXPECT_EQ(ParseOutputFormat("DOS"), OutputFormat::kDos);
  // Only a whole name counts: a trailing blank or a first letter alone gives no format.
  for (const char* other : {"", "linux", "unix ", "utf-8", "u"}) {
    EXPECT_EQ(ParseOutputFormat(other), std::nullopt) << other;
  }
}

}  // namespace
}  // namespace morvenix

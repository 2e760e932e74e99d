// SPDX-License-Identifier: MIT
#include "services/text.h"

#include <gtest/gtest.h>

namespace morvenix {
namespace {

// Pins down the text functions with fixed inputs: numbers to text and back, search, slices,
// changes in place, trimming, case and character codes. Positions count from 1, and a search gives
// 0 for absent. Slice counts and positions are read as unsigned, so -1 acts as a very large
// number. The tests share no state; SetMid and SetRight change the variable they are given, while
// the other functions return their result.
TEST(NumTextTest, HasNoBlankAndKeepsExtremes) {
  struct Case {
    LongInteger value;
    const char* text;
  } cases[] = {{0, "0"},
               {-1, "-1"},
               {42, "42"},
               {-32768, "-32768"},
               {32767, "32767"},
               {-2147483647 - 1, "-2147483648"},
               {2147483647, "2147483647"}};
  for (const Case& c : cases) EXPECT_EQ(NumText(c.value), c.text) << c.value;
}

TEST(TextNumTest, ReadsTheLeadingNumber) {
  struct Case {
    const char* name;
    std::string text;
    LongInteger value;
    // The low 16 bits of the value, read as signed: 70000 - 65536 = 4464, and 65535 becomes -1.
    Integer low16;
  } cases[] = {
      {"blank, digits and a letter", " 42x", 42, 42},
      {"blank after the sign", "- 5", 0, 0},
      {"plus sign", "+7", 7, 7},
      {"minus sign", "-12", -12, -12},
      {"tab is not skipped", "\t5", 0, 0},
      {"decimal point ends it", "3.7", 3, 3},
      {"leading zero", "09", 9, 9},
      {"wraps to 16 bits", "70000", 70000, 4464},
      {"65550", "65550", 65550, 14},
      {"empty", "", 0, 0},
      {"blanks only", "   ", 0, 0},
      {"sign at the end", "-", 0, 0},
      {"letter first", "C", 0, 0},
      {"hexadecimal", "&H1F", 31, 31},
      {"hexadecimal lower case", "&hff", 255, 255},
      {"hexadecimal wraps to a negative integer", "&HFFFF", 65535, -1},
      {"32-bit wrap", "4294967297", 1, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TextNum(c.text), c.value) << c.name;
    EXPECT_EQ(TextInt(c.text), c.low16) << c.name;
  }
}

TEST(FindTest, EmptySoughtTextAndAbsence) {
  // An empty sought text is found at 1, but only where there is a text to find it in.
  EXPECT_EQ(Find("abc", ""), 1);
  EXPECT_EQ(Find("", ""), 0);
  EXPECT_EQ(Find("abcabc", "ca"), 3);
  EXPECT_EQ(Find("abc", "d"), 0);
  EXPECT_EQ(Find("", "a"), 0);
}

TEST(SliceTest, CountsAndPositionsAreUnsigned) {
  EXPECT_EQ(LeftOf("hello", 2), "he");
  EXPECT_EQ(LeftOf("hello", 0), "");
  EXPECT_EQ(LeftOf("hello", 9), "hello");
  EXPECT_EQ(LeftOf("hello", -1), "hello");
  EXPECT_EQ(RightOf("hello", 3), "llo");
  EXPECT_EQ(RightOf("hello", -3), "hello");
  EXPECT_EQ(RightOf("hello", 0), "");
  EXPECT_EQ(MidOf("hello", 0), "");
  EXPECT_EQ(MidOf("hello", 6), "");
  EXPECT_EQ(MidOf("hello", 5), "o");
  EXPECT_EQ(MidOf("hello", -1), "");
  // Without a count the rest is not limited to 65535 characters: 70003 characters from position 2
  // leave 70002.
  EXPECT_EQ(MidOf(std::string(70000, 'x') + "end", 2).size(), 70002u) << "the rest, however long";
  EXPECT_EQ(MidOf("hello", 2, 3), "ell");
  EXPECT_EQ(MidOf("hello", 2, -1), "ello");
  EXPECT_EQ(MidOf("hello", 4, 9), "lo");
}

TEST(SetMidTest, NeverChangesTheLength) {
  struct Case {
    const char* name;
    std::string before;
    Integer position;
    Integer count;  // -1 stands for "left out"
    std::string source;
    std::string after;
  } cases[] = {
      {"position 3 of three", "abc", 3, -1, "xyz", "abx"},
      {"count limits", "abcdef", 2, 2, "xyz", "axydef"},
      {"short source", "abcdef", 2, -1, "x", "axcdef"},
      {"position 0", "abc", 0, -1, "x", "abc"},
      {"past the end", "abc", 4, -1, "x", "abc"},
      {"negative position", "abc", -2, -1, "x", "abc"},
      {"empty variable", "", 1, -1, "x", ""},
  };
  for (const Case& c : cases) {
    Text v = c.before;
    // A negative count selects the call without one, so no case passes a negative count on.
    // Copying ends with the source, the count or the variable, whichever comes first: from
    // position 3 of "abc" one character fits.
    if (c.count < 0) {
      SetMid(v, c.position, c.source);
    } else {
      SetMid(v, c.position, c.count, c.source);
    }
    EXPECT_EQ(v, c.after) << c.name;
  }
}

TEST(SetRightTest, RightAlignsOrCuts) {
  Text v = "     ";
  SetRight(v, "127");
  EXPECT_EQ(v, "  127");
  // The variable keeps its width of 5, so a longer source loses its right end and its first five
  // characters stay.
  SetRight(v, "1234567");
  EXPECT_EQ(v, "12345");
  Text empty;
  SetRight(empty, "abc");
  EXPECT_EQ(empty, "");
}

TEST(TrimTest, RemovesBlanksAndNulOnly) {
  // The length is given because a NUL would end the literal. Trimming goes through mixed blanks
  // and NULs but stops at a tab.
  EXPECT_EQ(TrimRight(std::string("ab \0 ", 5)), "ab");
  EXPECT_EQ(TrimLeft(std::string("\0 \tab", 5)), "\tab");
  EXPECT_EQ(TrimRight("ab\t"), "ab\t");
  EXPECT_EQ(TrimLeft("   "), "");
}

TEST(CaseTest, OnlyAsciiLettersChange) {
  EXPECT_EQ(Upper("abz\x82\x84 1"), "ABZ\x82\x84 1");
  EXPECT_EQ(Lower("ABZ\x90\x8E"), "abz\x90\x8E");
}

TEST(PrintableTest, OnlyControlBytesBecomeQuestionMarks) {
  // Each control byte gives one question mark, so the length stays; bytes from 0x80 up pass
  // through.
  struct Case {
    const char* name;
    std::string text;
    std::string shown;
  } const cases[] = {
      {"empty", "", ""},
      {"plain and code page 437", "a.txt \x80\xFF~", "a.txt \x80\xFF~"},
      {"escape sequence", "\x1B[2Jx", "?[2Jx"},
      {"line ends and tab", "a\r\nb\t", "a??b?"},
      {"NUL, 31 and DEL", std::string("\0\x1F\x7F", 3), "???"},
  };
  for (const Case& c : cases) EXPECT_EQ(Printable(c.text), c.shown) << c.name;
}

TEST(CharTest, CodesAndRepeats) {
  EXPECT_EQ(CharCode(""), -1);
  // Bytes count as unsigned, so 0xFA is 250 and cannot be confused with the -1 for an empty text.
  EXPECT_EQ(CharCode("\xFA"), 250);
  EXPECT_EQ(CharText(256 + 65), "A");
  EXPECT_EQ(Repeat(3, 196), "\xC4\xC4\xC4");
  EXPECT_EQ(Repeat(0, 65), "");
  EXPECT_EQ(Spaces(2), "  ");
}

}  // namespace
}  // namespace morvenix

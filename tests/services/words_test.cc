// SPDX-License-Identifier: MIT
#include "services/words.h"

#include <gtest/gtest.h>

#include <vector>

namespace morvenix {
namespace {

std::vector<Text> AllWords(WordScanner& scanner, std::string_view text, int calls) {
  std::vector<Text> words;
  for (int i = 0; i < calls; ++i) words.push_back(scanner.NextWord(text));
  return words;
}

TEST(WordScannerTest, SplitsColourNamesAtSemicolons) {
  WordScanner scanner;
  std::string_view list = "Black; Blue; Green; Cyan; Red; Magenta; Brown; White; Gray";
  EXPECT_EQ(AllWords(scanner, list, 10),
            (std::vector<Text>{"Black", "Blue", "Green", "Cyan", "Red", "Magenta", "Brown", "White",
                               "Gray", ""}));
}

TEST(WordScannerTest, CommandTailWithBlankThenEscapeDelimiter) {
  WordScanner scanner;
  std::string_view tail = "14 5 C Backup  done \x1b ignored";
  scanner.SetWordDelimiter(' ');
  EXPECT_EQ(AllWords(scanner, tail, 3), (std::vector<Text>{"14", "5", "C"}));
  scanner.SetWordDelimiter(27);
  EXPECT_EQ(scanner.NextWord(tail), "Backup  done ");
}

TEST(WordScannerTest, EdgesOfThePosition) {
  WordScanner scanner;
  EXPECT_EQ(scanner.NextWord(""), "");
  EXPECT_EQ(scanner.position(), 0u);

  // Blanks to the end consume the text.
  EXPECT_EQ(scanner.NextWord(" \t "), "");
  EXPECT_EQ(scanner.position(), 3u);

  // A word at the end leaves the position past the end.
  WordScanner tail_end;
  EXPECT_EQ(tail_end.NextWord("ab"), "ab");
  EXPECT_EQ(tail_end.position(), 3u);
  EXPECT_EQ(tail_end.NextWord("ab"), "");
  // A longer text goes on from the shared position: past "abc" stands the
  // delimiter, which gives an empty word.
  EXPECT_EQ(tail_end.NextWord("abc;def"), "");
  EXPECT_EQ(tail_end.NextWord("abc;def"), "def");

  // The delimiter right after the blanks gives an empty word and is consumed.
  WordScanner empty_word;
  EXPECT_EQ(empty_word.NextWord("  ;x"), "");
  EXPECT_EQ(empty_word.position(), 3u);
  EXPECT_EQ(empty_word.NextWord("  ;x"), "x");
}

TEST(WordScannerTest, DelimiterTakesLowEightBits) {
  WordScanner scanner;
  scanner.SetWordDelimiter(256 + ',');
  EXPECT_EQ(scanner.NextWord("a,b"), "a");
}

TEST(DataListTest, QuotedPlainAndTrailingCommaItems) {
  DataList data(
      {{"", "\"one, two\"x , \"three\",\"four\","}, {"second", " 5 , six  "}, {"", "7,,8"}});
  std::vector<Text> items;
  for (int i = 0; i < 9; ++i) items.push_back(data.ReadData());
  EXPECT_EQ(items, (std::vector<Text>{"one, two", "three", "four", "", "5", "six", "7", "", "8"}));
  EXPECT_EQ(data.ReadData(), "");
  EXPECT_EQ(data.ReadNumber(), 0);

  data.RestoreData("second");
  EXPECT_EQ(data.ReadNumber(), 5);
  EXPECT_EQ(data.ReadData(), "six");
  EXPECT_EQ(data.ReadData(), "7");
}

}  // namespace
}  // namespace morvenix

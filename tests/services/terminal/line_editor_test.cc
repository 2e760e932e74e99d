// SPDX-License-Identifier: MIT
#include "services/terminal/line_editor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "services/keys.h"
#include "services/terminal/terminal_output.h"
#include "tests/harness/pty_terminal.h"

namespace morvenix {
namespace {

using Outcome = LineEditor::Outcome;

// A control key's code is its letter's place in the alphabet: A is 1, W is 23.
constexpr int kCtrlA = 1, kCtrlB = 2, kCtrlD = 4, kCtrlE = 5, kCtrlF = 6, kCtrlK = 11, kCtrlU = 21,
              kCtrlW = 23;

// The keys of `text`, one per character.
std::vector<int> Typed(std::string_view text) {
  std::vector<int> keys;
  // Without the cast a character past 0x7F could turn negative where char is signed: 0x82 would
  // become -126 and not the key 130.
  for (char c : text) keys.push_back(static_cast<unsigned char>(c));
  return keys;
}

// Lets a case be written as typed text and special keys in a row. `a` is taken by value, so the
// caller's vector is not changed.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// `text` and `cursor` are the state after the last key; the cursor counts characters from 0 at the
// start of the line.
struct EditCase {
  const char* name;
  std::vector<int> keys;
  std::string text;
  std::size_t cursor;
};

// Presses each case's keys in an editor of its own. Every key must answer kEditing, even one that
// changes nothing, so keys that are refused or that end the line do not belong in these tables.
void ExpectEdits(const std::vector<EditCase>& cases, bool moves) {
  std::vector<LineEditor::Answer> history;
  for (const EditCase& c : cases) {
    LineEditor editor(127, history, moves);
    for (int key : c.keys) EXPECT_EQ(editor.Press(key), Outcome::kEditing) << c.name << ", " << key;
    EXPECT_EQ(editor.text(), c.text) << c.name;
    EXPECT_EQ(editor.cursor(), c.cursor) << c.name;
  }
}

// Ctrl-W first passes over blanks before the cursor and then cuts the word: "one two  " becomes
// "one ". Inside a word it cuts only the part before the cursor: with the cursor on the last "o"
// of "one two", "tw" goes and "one o" is left. Ctrl-U on "junk name", two steps back from the end,
// leaves "me" with the cursor at 0. The key 0x7F is a character here and deletes nothing.
TEST(LineEditorTest, KeysEditTheLine) {
  ExpectEdits(
      {
          {"typed", Typed("out.txt"), "out.txt", 7},
          {"left, right, insert", Typed("ou") + std::vector{keys::kLeft, keys::kRight} + Typed("t"),
           "out", 3},
          {"insert in the middle", Typed("ac") + std::vector{keys::kLeft} + Typed("b"), "abc", 2},
          {"left stops at the start", Typed("a") + std::vector{keys::kLeft, keys::kLeft, kCtrlB},
           "a", 0},
          {"right stops at the end", Typed("a") + std::vector{keys::kRight, kCtrlF}, "a", 1},
          {"home and end",
           Typed("bc") + std::vector{keys::kHome} + Typed("a") + std::vector{keys::kEnd} +
               Typed("d"),
           "abcd", 4},
          {"ctrl-a and ctrl-e",
           Typed("bc") + std::vector{kCtrlA} + Typed("a") + std::vector{kCtrlE} + Typed("d"),
           "abcd", 4},
          {"backspace", Typed("abc") + std::vector{keys::kBackspace}, "ab", 2},
          {"backspace at the start", Typed("ab") + std::vector{keys::kHome, keys::kBackspace}, "ab",
           0},
          {"backspace in the middle", Typed("abc") + std::vector{keys::kLeft, keys::kBackspace},
           "ac", 1},
          {"delete", Typed("abc") + std::vector{keys::kHome, keys::kDelete}, "bc", 0},
          {"delete at the end", Typed("abc") + std::vector{keys::kDelete}, "abc", 3},
          {"ctrl-d deletes in a line", Typed("abc") + std::vector{keys::kLeft, kCtrlD}, "ab", 2},
          {"ctrl-u cuts before the cursor",
           Typed("junk name") + std::vector{keys::kLeft, keys::kLeft, kCtrlU}, "me", 0},
          {"ctrl-k cuts after the cursor",
           Typed("name junk") + std::vector{kCtrlA, keys::kRight, kCtrlK}, "n", 1},
          {"ctrl-w cuts the word", Typed("one two  ") + std::vector{kCtrlW}, "one ", 4},
          {"ctrl-w in a word", Typed("one two") + std::vector{keys::kLeft, kCtrlW}, "one o", 4},
          {"ctrl-w twice", Typed("a b c") + std::vector{kCtrlW, kCtrlW}, "a ", 2},
          {"code page 437 characters", {0x82, 0xC9, 0x7F, 0xFF}, "\x82\xC9\x7F\xFF", 4},
          {"no escape sequence enters",
           Typed("ou") +
               std::vector{keys::kEscape, keys::kF1, keys::kInsert, keys::kPageUp, 9, keys::kNul} +
               Typed("t"),
           "out", 3},
      },
      true);
}

// With `moves` false the cursor stays at the end, so a key typed after Left or Home is still
// appended. Keys that cut before the cursor go on working: "ab cd" becomes "ab c" by Backspace and
// "ab " by Ctrl-W.
TEST(LineEditorTest, WithoutMovesOnlyTheEndIsEdited) {
  ExpectEdits(
      {
          {"typed", Typed("abc"), "abc", 3},
          {"moves do nothing",
           Typed("ab") + std::vector{keys::kLeft, keys::kHome, kCtrlA, kCtrlB} + Typed("c"), "abc",
           3},
          {"delete and ctrl-k do nothing", Typed("ab") + std::vector{keys::kDelete, kCtrlK}, "ab",
           2},
          {"backspace, ctrl-w, ctrl-u", Typed("ab cd") + std::vector{keys::kBackspace, kCtrlW},
           "ab ", 3},
          {"ctrl-u", Typed("ab") + std::vector{kCtrlU}, "", 0},
      },
      false);
}

// The limit counts the characters held, wherever the cursor is. A refused key leaves the line as
// it was, and one deletion makes room for exactly one more: 126 of "x" and the new "y" in front.
TEST(LineEditorTest, TheLimitRefusesTheNextCharacter) {
  std::vector<LineEditor::Answer> history;
  LineEditor editor(127, history, true);
  for (int i = 0; i < 127; ++i) ASSERT_EQ(editor.Press('x'), Outcome::kEditing) << i;
  EXPECT_EQ(editor.Press('y'), Outcome::kRefused);
  editor.Press(keys::kHome);
  EXPECT_EQ(editor.Press('y'), Outcome::kRefused) << "nor in the middle";
  EXPECT_EQ(editor.text(), std::string(127, 'x'));
  editor.Press(keys::kDelete);
  EXPECT_EQ(editor.Press('y'), Outcome::kEditing) << "room again";
  EXPECT_EQ(editor.text(), "y" + std::string(126, 'x'));
}

TEST(LineEditorTest, EnterEndsAndCtrlDEndsTheInputOnlyWhenEmpty) {
  std::vector<LineEditor::Answer> history;
  // Both codes end the line, and neither becomes part of its text.
  for (int enter : {keys::kEnter, static_cast<int>('\n')}) {
    LineEditor editor(127, history, true);
    editor.Press('a');
    EXPECT_EQ(editor.Press(enter), Outcome::kDone);
    EXPECT_EQ(editor.text(), "a");
  }
  // A new editor with nothing typed, since Ctrl-D in a line that has text deletes the character at
  // the cursor.
  LineEditor editor(127, history, true);
  EXPECT_EQ(editor.Press(kCtrlD), Outcome::kEnded);
  EXPECT_EQ(editor.text(), "");
}

// The history runs from oldest to newest, so the first Up gives its last entry. At either end
// another press changes nothing, and Down past the newest entry brings back the unfinished
// "draft".
TEST(LineEditorTest, UpAndDownRecallTheEarlierAnswers) {
  std::vector<LineEditor::Answer> history = {LineEditor::Answer::Of("first"),
                                             LineEditor::Answer::Of("second")};
  LineEditor editor(127, history, true);
  for (int key : Typed("draft")) editor.Press(key);
  struct Step {
    int key;
    std::string text;
  } steps[] = {
      {keys::kUp, "second"},   {keys::kUp, "first"},   {keys::kUp, "first"},
      {keys::kDown, "second"}, {keys::kDown, "draft"}, {keys::kDown, "draft"},
  };
  for (const Step& step : steps) {
    editor.Press(step.key);
    EXPECT_EQ(editor.text(), step.text);
    // A recalled line has its cursor at the end, however long the line before it was.
    EXPECT_EQ(editor.cursor(), step.text.size());
  }
  // A recalled answer is edited like a typed one.
  editor.Press(keys::kUp);
  // The Up before this recalled "second" once more: Backspace makes it "secon", and "D" makes
  // "seconD".
  editor.Press(keys::kBackspace);
  editor.Press('D');
  EXPECT_EQ(editor.text(), "seconD");
  EXPECT_EQ(editor.Press(keys::kEnter), Outcome::kDone);
}

// A file name keeps the bytes it was typed in: each character carries its
// key's bytes through inserts, removals and the history, so that a character
// shown as "?" still names its own file.
TEST(LineEditorTest, EachCharacterKeepsTheBytesOfItsKey) {
  const std::string bao = "\xe6\x8a\xa5";  // a character that code page 437 lacks
  const std::string gao = "\xe5\x91\x8a";
  std::vector<LineEditor::Answer> history;
  LineEditor first(127, history, true);
  // The first argument is the key as the line shows it, the second the bytes it stands for. Both
  // characters show as "?", so only the bytes tell them apart.
  first.Press('?', bao);
  first.Press('?', gao);
  // Pressed without bytes of their own, these ASCII keys stand for themselves in HostBytes.
  for (int key : Typed(".txt")) first.Press(key);
  EXPECT_EQ(first.text(), "??.txt");
  EXPECT_EQ(first.answer().HostBytes(), bao + gao + ".txt");
  history.push_back(first.answer());

  LineEditor second(127, history, true);
  for (int key : Typed("x")) second.Press(key);
  second.Press(keys::kUp);
  EXPECT_EQ(second.answer().HostBytes(), bao + gao + ".txt") << "recalled with its bytes";
  // Home and Delete take away the first character with all three of its bytes. End and Ctrl-W then
  // cut the rest, which is one word as it holds no blank. The "a" pressed next must be all that is
  // left, in the text and in the bytes.
  for (int key : {keys::kHome, keys::kDelete, keys::kEnd, kCtrlW}) second.Press(key);
  second.Press('a', "a");
  EXPECT_EQ(second.text(), "a");
  EXPECT_EQ(second.answer().HostBytes(), "a");

  LineEditor third(127, history, true);
  // One step right passes one character, not one byte, so the cut leaves the three bytes of `bao`
  // whole.
  for (int key : {keys::kUp, keys::kHome, keys::kRight, kCtrlK}) third.Press(key);
  EXPECT_EQ(third.answer().HostBytes(), bao) << "cut after the first character";
}

// The echo through a real terminal emulator: after every key the screen shows
// what the editor holds, wrapped at the width, and the cursor stands at the
// editor's cursor.
struct EchoCase {
  const char* name;
  // Counted from 1, as the terminal counts columns.
  int start_column;
  int width;
  std::vector<int> keys;
};

// Checking after every key, and not only at the end, matters because each change is drawn over
// what the last one left: a wrong cell or cursor shows at the key that caused it.
TEST(LineEditorTest, EchoShowsTheLineAndItsCursorAfterEveryKey) {
  const std::vector<EchoCase> cases = {
      {"short line", 10, 80, Typed("abc") + std::vector{keys::kLeft, keys::kLeft} + Typed("X")},
      {"wraps onto the next row", 75, 80,
       Typed("0123456789") + std::vector{keys::kHome} + Typed("ab")},
      {"ends on the last column", 71, 80,
       Typed("0123456789") + std::vector{keys::kLeft, keys::kRight}},
      {"shrinks across rows", 70, 80,
       Typed("0123456789abcdefghij") + std::vector{keys::kHome, kCtrlK} + Typed("z")},
      {"narrow terminal, three rows", 5, 10,
       Typed("abcdefghijklmnopqrstu") + std::vector{kCtrlA, keys::kDelete, keys::kEnd, kCtrlW}},
      {"backspace over the wrap", 79, 80,
       Typed("abc") + std::vector{keys::kBackspace, keys::kBackspace, keys::kBackspace}},
      {"glyphs", 1, 80, {0xC9, 0xCD, 0xBB, 0x01, keys::kLeft, 0x7F}},
  };
  for (const EchoCase& c : cases) {
    tests::PtyTerminal term(6, c.width);
    // The line starts on row 2 of 6. The longest case has 21 characters from column 5 at width 10:
    // 6, 10 and 5 of them, which fill rows 2 to 4 and leave room below to find stray cells.
    term.PlaceCursor(2, c.start_column);
    std::vector<LineEditor::Answer> history;
    LineEditor editor(127, history, true);
    LineGeometry geometry{c.start_column, c.width, true, true};
    // What the terminal shows now. AppendLineChange is given this and the new state, so both
    // values must be brought up to date after each Feed, or the next change would be worked out
    // from a line no longer on the screen.
    Text shown;
    std::size_t shown_cursor = 0;
    for (std::size_t k = 0; k < c.keys.size(); ++k) {
      editor.Press(c.keys[k]);
      std::string out;
      AppendLineChange(out, shown, shown_cursor, editor.text(), editor.cursor(), geometry);
      term.Feed(out);
      shown = editor.text();
      shown_cursor = editor.cursor();
      // The cells from the start column on, as the editor's text.
      std::string cells;
      for (int row = 2; row <= 5; ++row) {
        // Only the first row begins at the start column; rows the line wraps onto begin at column
        // 1.
        for (int column = row == 2 ? c.start_column : 1; column <= c.width; ++column) {
          cells += term.At(row, column).Utf8();
        }
      }
      std::string expected;
      for (char ch : editor.text()) {
        std::string glyph;
        // The editor holds one byte per character and the screen's cells are read as UTF-8, so
        // each byte is turned into its glyph before the two are compared.
        AppendGlyph(glyph, static_cast<unsigned char>(ch), true);
        expected += glyph;
      }
      EXPECT_EQ(cells.substr(0, expected.size()), expected) << c.name << ", key " << k;
      // After the line only blanks may follow. Anything else is a character that a shorter line
      // failed to wipe out.
      EXPECT_EQ(cells.find_first_not_of(' ', expected.size()), std::string::npos)
          << c.name << ", key " << k << ": left over";
      // Cells from column 1 of row 2 to the cursor, counted from 0. From column 71 at width 80,
      // ten characters give 70 + 10 = 80: row 2 + 80 / 80 = 3 and column 1 + 80 % 80 = 1. A line
      // that ends on the last column thus has its cursor on the next row.
      int at = c.start_column - 1 + static_cast<int>(editor.cursor());
      EXPECT_EQ(term.CursorRow(), 2 + at / c.width) << c.name << ", key " << k;
      EXPECT_EQ(term.CursorColumn(), 1 + at % c.width) << c.name << ", key " << k;
    }
  }
}

TEST(LineEditorTest, EchoWithoutMovesTakesCharactersBack) {
  Text shown = "abc";
  std::string out;
  // "ab" is common to both and is not sent again. One step back, a blank and another step back
  // take away the "c", then the new characters follow, 0xC9 as its glyph.
  AppendLineChange(out, shown, 3, "abX\xC9", 4, LineGeometry{1, 80, false, true});
  EXPECT_EQ(out, "\b \bX\u2554");
  out.clear();
  // Nothing is common, so the three characters go one at a time from the end, each by the same
  // three bytes.
  AppendLineChange(out, "abc", 3, "", 0, LineGeometry{1, 80, false, false});
  EXPECT_EQ(out, "\b \b\b \b\b \b");
}

// The line's first row after a resize: a reflowing terminal lays the line
// out anew (a narrowing splits it, a widening joins it), one that does not
// keeps its rows; where the cursor was reported tells them apart.
TEST(LineEditorTest, RowsUpToTheLineAfterAResize) {
  struct Case {
    const char* name;
    // `position` is the count of characters before the cursor, from the line's start.
    int position, old_width, new_width;
    // The column, counted from 1, where the terminal reports the cursor after the resize; empty if
    // it gave no answer.
    std::optional<int> column;
    // How many rows the line's first row lies above the cursor's.
    int up;
  };
  const Case cases[] = {
      {"reflowed: 72 characters split over two rows of 40", 72, 80, 40, 33, 1},
      {"reflowed: three rows of 25 joined into two of 60", 72, 25, 60, 13, 1},
      {"reflowed: joined into one row", 72, 40, 80, 73, 0},
      {"kept: a narrower terminal holds the cursor at its last column", 72, 80, 40, 40, 0},
      {"kept: a wider terminal leaves the rows as they were", 72, 25, 60, 23, 2},
      {"no answer: laid out anew", 72, 80, 40, std::nullopt, 1},
      {"both alike: laid out anew", 10, 80, 40, 11, 0},
  };
  // Position 72 going from 80 to 40 columns: laid out anew, the cursor is at column 72 % 40 + 1 =
  // 33, one row down. Rows that were kept would hold it at column 40 of the first row. From 25 to
  // 60, kept rows give 72 % 25 + 1 = 23 and two rows, a new layout 13 and one. At position 10 both
  // give column 11 and no rows, so the answer is the same either way.
  for (const Case& c : cases) {
    EXPECT_EQ(RowsUpToLineStart(c.position, c.old_width, c.new_width, c.column), c.up) << c.name;
  }
}

}  // namespace
}  // namespace morvenix

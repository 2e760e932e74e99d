// SPDX-License-Identifier: MIT
#include "tests/pictures/svg_screen.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace morvenix::tests {
namespace {

// Turns a grid of terminal cells into the text of an SVG document. TakePicture copies a terminal's
// cells and cursor into a ScreenPicture, and ScreenSvg reads that copy through At, whose rows and
// columns count from 1. BackgroundRects merges coloured areas, BoxPaths joins line drawings and
// TextRuns cuts a row into pieces of text. ScreenSvg writes them in that order, then the blink
// underlines and the cursor, because SVG paints later elements over earlier ones. Cell colours
// pass through Foreground or Background first, which keeps them within the palette's 0 to 15.
constexpr std::array<const char*, 16> kPalette = {
    "#000000", "#0000AA", "#00AA00", "#00AAAA", "#AA0000", "#AA00AA", "#AA5500", "#AAAAAA",
    "#555555", "#5555FF", "#55FF55", "#55FFFF", "#FF5555", "#FF55FF", "#FFFF55", "#FFFFFF"};

// From the top of a cell to the glyphs' baseline, for a 15-pixel font.
constexpr int kBaseline = 14;
// The names are in single quotes because the list goes inside a double-quoted attribute.
constexpr const char* kFonts =
    "'DejaVu Sans Mono', Menlo, Consolas, 'Liberation Mono', 'Courier New', monospace";

// Only the character counts: a blank cell can still have a background, which BackgroundRects
// draws.
bool Blank(const ScreenCell& cell) { return cell.character == U' '; }

// The result is always 0 to 15, and ScreenSvg relies on that when it uses a run's colour as an
// index into its 16 texts. A cell holding -1 gives 7.
int Foreground(const ScreenCell& cell) {
  return cell.foreground >= 0 && cell.foreground <= 15 ? cell.foreground : 7;
}

// Anything out of range becomes 0, the colour the whole screen is filled with, so such a cell gets
// no rectangle.
int Background(const ScreenCell& cell) {
  return cell.background >= 0 && cell.background <= 15 ? cell.background : 0;
}

// The light box drawings, drawn as lines so that they meet across cells
// whatever the font: the arms each one has, up, right, down and left.
struct BoxGlyph {
  char32_t character;
  bool up, right, down, left;
};
constexpr BoxGlyph kBoxGlyphs[] = {
    {U'\u2500', false, true, false, true},  // ─
    {U'\u2502', true, false, true, false},  // │
    {U'\u250C', false, true, true, false},  // ┌
    {U'\u2510', false, false, true, true},  // ┐
    {U'\u2514', true, true, false, false},  // └
    {U'\u2518', true, false, false, true},  // ┘
    {U'\u251C', true, true, true, false},   // ├
    {U'\u2524', true, false, true, true},   // ┤
    {U'\u252C', false, true, true, true},   // ┬
    {U'\u2534', true, true, false, true},   // ┴
    {U'\u253C', true, true, true, true},    // ┼
};

// The pointer is into the constant table, so it stays valid. Null means the character is drawn as
// text, as the double line drawings are.
const BoxGlyph* FindBox(char32_t c) {
  for (const BoxGlyph& box : kBoxGlyphs) {
    if (box.character == c) return &box;
  }
  return nullptr;
}

// Blanks show no glyph and box drawings are lines, not text.
bool NoText(const ScreenCell& cell) { return Blank(cell) || FindBox(cell.character) != nullptr; }

// XML allows no control characters, and a glyph the emulator holds as one
// would make the whole document unreadable.
void AppendGlyph(std::string& out, const ScreenCell& cell) {
  char32_t c = cell.character;
  if (c == U'&') {
    out += "&amp;";
  } else if (c == U'<') {
    out += "&lt;";
  } else if (c == U'>') {
    out += "&gt;";
  } else if (c < 0x20 || (c >= 0x7F && c < 0xA0) || (c >= 0xD800 && c < 0xE000) || c == 0xFFFE ||
             c == 0xFFFF || c > 0x10FFFF) {
    out += "\xEF\xBF\xBD";  // U+FFFD
  } else {
    out += cell.Utf8();
  }
}

// Working byte by byte leaves UTF-8 intact, since the bytes of a longer character are all 0x80 or
// above and match none of these. The double quote is escaped because the title also goes into an
// attribute.
void AppendEscaped(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
}

std::string Number(int n) { return std::to_string(n); }

// A run of cells [first, last] on one row.
struct Run {
  // Columns count from 1 and both ends belong to the run, so it is last - first + 1 cells wide.
  // For a background rectangle, row is its top row.
  int row, first, last, colour;
};

// Background runs other than black, each extended downwards while the row
// below has a run with the same columns and colour.
std::vector<Run> BackgroundRects(const ScreenPicture& picture, std::vector<int>& heights) {
  // The heights grow in step with rects: heights[i] is the number of rows that rects[i] covers.
  // The caller must pass the vector in empty or the indexes no longer pair up.
  std::vector<Run> rects;
  // These are indexes and not pointers because rects may move its elements when it grows.
  std::vector<std::size_t> open;  // rects that reach the previous row
  for (int row = 1; row <= picture.rows; ++row) {
    std::vector<std::size_t> still_open;
    int column = 1;
    while (column <= picture.columns) {
      int colour = Background(picture.At(row, column));
      int last = column;
      while (last < picture.columns && Background(picture.At(row, last + 1)) == colour) ++last;
      // Black needs no rectangle, as the whole screen is filled with it first.
      if (colour != 0) {
        bool extended = false;
        for (std::size_t index : open) {
          Run& rect = rects[index];
          // Both ends must match exactly. Columns 2 to 4 on rows 1 and 2 become one rectangle of
          // height 2, while columns 2 to 5 on row 3 start another.
          if (rect.first == column && rect.last == last && rect.colour == colour) {
            ++heights[index];
            still_open.push_back(index);
            extended = true;
            break;
          }
        }
        if (!extended) {
          rects.push_back({row, column, last, colour});
          heights.push_back(1);
          still_open.push_back(rects.size() - 1);
        }
      }
      column = last + 1;
    }
    // A rectangle that this row did not extend drops out here, so the same columns and colour
    // further down, after a gap, start a new one.
    open = still_open;
  }
  return rects;
}

// Runs of glyphs in one foreground colour and blink state. A single blank
// between glyphs stays in the run, as between words; two or more end it, so
// that every piece of text starts on its own cell whatever the font's width.
std::vector<Run> TextRuns(const ScreenPicture& picture, int row, std::vector<bool>& blinking) {
  // One entry is added to blinking for each run, so the caller needs a fresh vector for each row.
  std::vector<Run> runs;
  int column = 1;
  while (column <= picture.columns) {
    const ScreenCell first = picture.At(row, column);
    if (NoText(first)) {
      ++column;
      continue;
    }
    int last = column;
    // Here last is the latest glyph taken, and the limit of 2 lets one cell without text lie
    // between glyphs. With "ab cd" from column 3, last is 4 when next reaches 6, so the run goes
    // on to 7. With two blanks, next reaches 7, the distance is 3 and the run ends at 4.
    for (int next = column + 1; next <= picture.columns && next - last <= 2; ++next) {
      const ScreenCell cell = picture.At(row, next);
      if (NoText(cell)) continue;
      // The colour and blink of a skipped cell are not compared, only those of glyphs. Since last
      // has not moved, a gap before the differing glyph stays out of the run.
      if (Foreground(cell) != Foreground(first) || cell.blink != first.blink) break;
      last = next;
    }
    runs.push_back({row, column, last, Foreground(first)});
    blinking.push_back(first.blink);
    column = last + 1;
  }
  return runs;
}

// A straight piece of a box line, in pixels: along `at` from `from` to `to`.
struct Segment {
  int colour;
  bool vertical;
  int at, from, to;
  // Comparison follows the order of the fields, and BoxPaths depends on it: sorting must bring
  // together pieces of the same colour, direction and position, in order of their start.
  // Reordering the fields would break the joining.
  auto operator<=>(const Segment&) const = default;
};

// The box drawings' arms, joined where they meet: one path per colour.
std::string BoxPaths(const ScreenPicture& picture) {
  std::vector<Segment> pieces;
  for (int row = 1; row <= picture.rows; ++row) {
    for (int column = 1; column <= picture.columns; ++column) {
      const ScreenCell cell = picture.At(row, column);
      const BoxGlyph* box = FindBox(cell.character);
      if (!box) continue;
      const int x = (column - 1) * kCellWidth, y = (row - 1) * kCellHeight;
      const int colour = Foreground(cell);
      // The line runs along the pixel at x + 4 (y + 9); each arm covers it.
      if (box->left || box->right) {
        // A missing arm stops at the centre pixel, which the other arm still covers. In columns 1
        // to 3, "┌─┐" gives 4 to 9, 9 to 18 and 18 to 23.
        pieces.push_back(
            {colour, false, y + 9, box->left ? x : x + 4, box->right ? x + kCellWidth : x + 5});
      }
      if (box->up || box->down) {
        pieces.push_back(
            {colour, true, x + 4, box->up ? y : y + 9, box->down ? y + kCellHeight : y + 10});
      }
    }
  }
  // Once sorted, a piece can only continue the line added last, so one pass is enough to join
  // them.
  std::sort(pieces.begin(), pieces.end());
  std::vector<Segment> lines;
  for (const Segment& piece : pieces) {
    Segment* line = lines.empty() ? nullptr : &lines.back();
    // Pieces that merely touch are joined as well: 4 to 9, 9 to 18 and 18 to 23 become one line
    // from 4 to 23.
    if (line && line->colour == piece.colour && line->vertical == piece.vertical &&
        line->at == piece.at && piece.from <= line->to) {
      line->to = std::max(line->to, piece.to);
    } else {
      lines.push_back(piece);
    }
  }
  std::string paths;
  // The inner loop advances i past all lines of one colour, so each turn of the outer loop writes
  // one path.
  for (std::size_t i = 0; i < lines.size();) {
    const int colour = lines[i].colour;
    paths += "<path stroke=\"" + PcColourHex(colour, true) + "\" d=\"";
    for (; i < lines.size() && lines[i].colour == colour; ++i) {
      const Segment& line = lines[i];
      // A stroke one pixel wide is centred on its path, so the half places it on exactly one
      // pixel: at 4.5 it covers 4 to 5.
      const std::string at = Number(line.at) + ".5";
      paths += line.vertical ? "M" + at + " " + Number(line.from) + "V" + Number(line.to)
                             : "M" + Number(line.from) + " " + at + "H" + Number(line.to);
    }
    paths += "\"/>\n";
  }
  return paths;
}

}  // namespace

ScreenCell ScreenPicture::At(int row, int column) const {
  if (row < 1 || row > rows || column < 1 || column > columns) return ScreenCell{};
  // Cells lie row after row: in a picture of 10 columns, row 2, column 3 is index 12. The check
  // above covers only rows and columns, so cells must really hold rows * columns entries.
  return cells[static_cast<std::size_t>((row - 1) * columns + column - 1)];
}

ScreenPicture BlankPicture(int rows, int columns) {
  ScreenPicture picture;
  picture.rows = rows;
  picture.columns = columns;
  picture.cells.assign(static_cast<std::size_t>(rows * columns), ScreenCell{});
  return picture;
}

ScreenPicture TakePicture(const PtyTerminal& term) {
  ScreenPicture picture = BlankPicture(term.rows(), term.columns());
  for (int row = 1; row <= term.rows(); ++row) {
    for (int column = 1; column <= term.columns(); ++column) {
      // The index must be worked out as in ScreenPicture::At, which reads the cells back.
      picture.cells[static_cast<std::size_t>((row - 1) * term.columns() + column - 1)] =
          term.At(row, column);
    }
  }
  picture.cursor_row = term.CursorRow();
  picture.cursor_column = term.CursorColumn();
  picture.cursor_visible = term.CursorVisible();
  return picture;
}

std::string PcColourHex(int colour, bool foreground) {
  if (colour < 0 || colour > 15) return foreground ? kPalette[7] : kPalette[0];
  return kPalette[static_cast<std::size_t>(colour)];
}

std::string ScreenSvg(const ScreenPicture& picture, std::string_view title) {
  // A screen of 3 rows and 10 columns is 90 x 54 pixels.
  const int width = picture.columns * kCellWidth, height = picture.rows * kCellHeight;
  std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + Number(width) +
                    "\" height=\"" + Number(height) + "\" viewBox=\"0 0 " + Number(width) + " " +
                    Number(height) + "\" role=\"img\" aria-label=\"";
  AppendEscaped(svg, title);
  svg += "\">\n<title>";
  AppendEscaped(svg, title);
  svg += "</title>\n<rect width=\"" + Number(width) + "\" height=\"" + Number(height) +
         "\" fill=\"" + kPalette[0] + "\"/>\n";

  std::vector<int> heights;
  std::vector<Run> rects = BackgroundRects(picture, heights);
  // Groups are written only when they have content, so a blank screen with a hidden cursor is the
  // black rectangle alone.
  if (!rects.empty()) {
    svg += "<g shape-rendering=\"crispEdges\">\n";
    for (std::size_t i = 0; i < rects.size(); ++i) {
      const Run& rect = rects[i];
      svg += "<rect x=\"" + Number((rect.first - 1) * kCellWidth) + "\" y=\"" +
             Number((rect.row - 1) * kCellHeight) + "\" width=\"" +
             Number((rect.last - rect.first + 1) * kCellWidth) + "\" height=\"" +
             Number(heights[i] * kCellHeight) + "\" fill=\"" + PcColourHex(rect.colour, false) +
             "\"/>\n";
    }
    svg += "</g>\n";
  }

  std::string boxes = BoxPaths(picture);
  if (!boxes.empty()) {
    svg +=
        "<g fill=\"none\" stroke-width=\"1\" shape-rendering=\"crispEdges\">\n" + boxes + "</g>\n";
  }

  // The texts, gathered by colour.
  std::vector<std::string> texts(16);
  std::string underlines;
  for (int row = 1; row <= picture.rows; ++row) {
    // This is new for each row so that blinking[i] belongs to runs[i].
    std::vector<bool> blinking;
    std::vector<Run> runs = TextRuns(picture, row, blinking);
    for (std::size_t i = 0; i < runs.size(); ++i) {
      const Run& run = runs[i];
      const int x = (run.first - 1) * kCellWidth, length = (run.last - run.first + 1) * kCellWidth;
      std::string& text = texts[static_cast<std::size_t>(run.colour)];
      // The textLength attribute makes the viewer fit the run to its cells whichever font it
      // finds. Five cells from row 2, column 3 give x 18, y 18 + 14 = 32 and length 45.
      text += "<text x=\"" + Number(x) + "\" y=\"" + Number((row - 1) * kCellHeight + kBaseline) +
              "\" textLength=\"" + Number(length) + "\">";
      for (int column = run.first; column <= run.last; ++column) {
        const ScreenCell cell = picture.At(row, column);
        // A single box drawing can lie inside a run. The space holds its place, so the glyphs
        // after it stay on their cells.
        if (FindBox(cell.character)) {
          text += ' ';  // drawn as lines
        } else {
          AppendGlyph(text, cell);
        }
      }
      text += "</text>\n";
      if (blinking[i]) {
        const std::string y = Number(row * kCellHeight - 1);
        underlines += "<line x1=\"" + Number(x) + "\" y1=\"" + y + "\" x2=\"" + Number(x + length) +
                      "\" y2=\"" + y + "\" stroke=\"" + PcColourHex(run.colour, true) +
                      "\" stroke-dasharray=\"3 3\"/>\n";
      }
    }
  }
  bool any_text = false;
  for (const std::string& text : texts) any_text = any_text || !text.empty();
  if (any_text) {
    svg +=
        "<g font-family=\"" + std::string(kFonts) + "\" font-size=\"15\" xml:space=\"preserve\">\n";
    // Going through the colours in number order makes the order of the groups independent of where
    // each colour first appears on the screen.
    for (int colour = 0; colour < 16; ++colour) {
      const std::string& text = texts[static_cast<std::size_t>(colour)];
      if (text.empty()) continue;
      svg += "<g fill=\"" + PcColourHex(colour, true) + "\">\n" + text + "</g>\n";
    }
    svg += "</g>\n";
  }
  if (!underlines.empty()) svg += "<g class=\"blink\">\n" + underlines + "</g>\n";

  // The position is checked because a ScreenPicture's cursor fields are free to lie outside its
  // cells.
  if (picture.cursor_visible && picture.cursor_row >= 1 && picture.cursor_row <= picture.rows &&
      picture.cursor_column >= 1 && picture.cursor_column <= picture.columns) {
    // The bar is two pixels high and leaves the cell's last pixel row free: on row 2 it starts at
    // 36 - 3 = 33 and ends at 35.
    svg += "<rect class=\"cursor\" x=\"" + Number((picture.cursor_column - 1) * kCellWidth) +
           "\" y=\"" + Number(picture.cursor_row * kCellHeight - 3) + "\" width=\"" +
           Number(kCellWidth) + "\" height=\"2\" fill=\"" +
           PcColourHex(Foreground(picture.At(picture.cursor_row, picture.cursor_column)), true) +
           "\"/>\n";
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace morvenix::tests

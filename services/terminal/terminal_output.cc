// SPDX-License-Identifier: MIT
#include "services/terminal/terminal_output.h"

#include <algorithm>

#include "services/cp437.h"
#include "services/terminal/escapes.h"

namespace morvenix {
namespace {

// ANSI colour number of each PC colour 0 to 7.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

using escapes::kIndex;

char AsciiStandIn(unsigned char byte) {
  if (byte >= 32 && byte < 127) return static_cast<char>(byte);
  if (byte == 0 || byte == 255) return ' ';
  switch (byte) {
    case 196:
      return '-';  // single horizontal
    case 205:
      return '=';  // double horizontal
    case 179:      // single vertical
    case 186:
      return '|';  // double vertical
    default:
      break;
  }
  if (byte >= 180 && byte <= 218) return '+';  // corners, tees and crosses
  if ((byte >= 176 && byte <= 178) || (byte >= 219 && byte <= 223) || byte == 254) return '#';
  return '?';
}

void AppendNumber(std::string& out, long value) { out += std::to_string(value); }

void AppendRgb(std::string& out, int selector, std::uint32_t rgb) {
  out += ';';
  AppendNumber(out, selector);
  out += ";2;";
  AppendNumber(out, (rgb >> 16) & 0xFF);
  out += ';';
  AppendNumber(out, (rgb >> 8) & 0xFF);
  out += ';';
  AppendNumber(out, rgb & 0xFF);
}

void AppendMove(std::string& out, int row, int column) {
  out += escapes::kCsi;
  AppendNumber(out, row);
  out += ';';
  AppendNumber(out, column);
  out += 'H';
}

}  // namespace

const std::uint32_t kPcPalette[16] = {
    0x000000,  //  0 black
    0x0000AA,  //  1 blue
    0x00AA00,  //  2 green
    0x00AAAA,  //  3 cyan
    0xAA0000,  //  4 red
    0xAA00AA,  //  5 magenta
    0xAA5500,  //  6 brown
    0xAAAAAA,  //  7 light grey
    0x555555,  //  8 grey
    0x5555FF,  //  9 bright blue
    0x55FF55,  // 10 bright green
    0x55FFFF,  // 11 bright cyan
    0xFF5555,  // 12 bright red
    0xFF55FF,  // 13 bright magenta
    0xFFFF55,  // 14 yellow
    0xFFFFFF,  // 15 bright white
};

void AppendGlyph(std::string& out, unsigned char byte, bool utf8) {
  if (utf8) {
    out.append(GlyphUtf8(byte));
  } else {
    out += AsciiStandIn(byte);
  }
}

std::string AttributeSgr(std::uint8_t attribute, bool true_colour) {
  int foreground = attribute & 0x0F;
  int background = (attribute >> 4) & 0x07;
  std::string sgr = std::string(escapes::kCsi) + "0";
  if (attribute & 0x80) sgr += ";5";
  if (true_colour) {
    AppendRgb(sgr, 38, kPcPalette[foreground]);
    AppendRgb(sgr, 48, kPcPalette[background]);
  } else {
    sgr += ';';
    AppendNumber(sgr, (foreground < 8 ? 30 : 90) + kAnsiOfPc[foreground & 7]);
    sgr += ';';
    AppendNumber(sgr, 40 + kAnsiOfPc[background]);
  }
  sgr += 'm';
  return sgr;
}

std::string StyleSgr(std::uint8_t attribute, const TerminalStyle& style) {
  if (style.colours) return AttributeSgr(attribute, style.true_colour);
  // A terminal without colours still has renditions: a bright foreground
  // is bold, a background other than black is reverse video.
  std::string sgr = std::string(escapes::kCsi) + "0";
  if (attribute & 0x08) sgr += ";1";
  if (attribute & 0x70) sgr += ";7";
  if (attribute & 0x80) sgr += ";5";
  return sgr + "m";
}

void AppendCells(std::string& out, int row, int column, std::string_view bytes,
                 std::uint8_t attribute, int width, const TerminalStyle& style) {
  if (column < 1) {
    std::size_t skip = static_cast<std::size_t>(1 - column);
    if (skip >= bytes.size()) return;
    bytes.remove_prefix(skip);
    column = 1;
  }
  if (column > width) return;
  bytes = bytes.substr(0, static_cast<std::size_t>(width - column + 1));
  if (bytes.empty()) return;
  out += escapes::kSaveCursor;
  AppendMove(out, row, column);
  out += StyleSgr(attribute, style);
  for (char byte : bytes) AppendGlyph(out, static_cast<unsigned char>(byte), style.utf8);
  out += escapes::kNormalColours;
  out += escapes::kRestoreCursor;
}

void TerminalView::SetSize(int rows, int columns) {
  rows_ = rows > 0 ? rows : kScreenRows;
  columns_ = columns > 0 ? columns : kScreenColumns;
}

void TerminalView::Forget() {
  ++moves_;
  row_.reset();
  column_.reset();
  in_step_ = true;
}

void TerminalView::Learn(int row, int column) {
  // The terminal reports its own rows.
  row_ = Viewed() ? row + offset_ : row;
  column_ = column;
  in_step_ = true;
}

void TerminalView::Home() {
  ++moves_;
  owned_ = true;
  offset_ = 0;
  Learn(1, 1);
}

int TerminalView::Shown(int row) const {
  if (!Viewed()) return row;
  return row - offset_;
}

std::optional<int> TerminalView::ShownRow(int row, std::string& out) {
  Reveal(row, out);
  int shown = Shown(row);
  if (shown < 1 || shown > rows_) return std::nullopt;
  return shown;
}

void TerminalView::RevealCursor(std::string& out) {
  if (!Viewed() || !row_ || Shown(*row_) <= rows_) return;
  Reveal(*row_, out);
  if (OnTerminal()) SendMove(out);
}

void TerminalView::Reveal(int row, std::string& out) {
  if (!Viewed() || row > kPcRows) return;
  int below = Shown(row) - rows_;
  if (below <= 0) return;
  ++moves_;
  bool known = row_ && column_;
  if (!known) {
    out += escapes::kSaveCursor;
  }
  // An index on the last row scrolls the terminal up by one row.
  AppendMove(out, rows_, 1);
  for (int i = 0; i < below; ++i) out += kIndex;
  offset_ += below;
  if (!known) {
    out += escapes::kRestoreCursor;
  } else if (OnTerminal()) {
    SendMove(out);
  } else {
    in_step_ = false;
  }
}

void TerminalView::AfterLineEcho(std::size_t characters) {
  ++moves_;
  bool fits =
      row_ && column_ && in_step_ &&
      static_cast<std::size_t>(*column_ - 1) + characters < static_cast<std::size_t>(columns_);
  if (fits && Viewed() && rows_ < kPcRows) {
    // At the terminal's last row the echo scrolled it; the PC's screen
    // scrolls only from its own last row.
    if (Shown(*row_) >= rows_ && *row_ < kPcRows) ++offset_;
    if (*row_ < kPcRows) ++*row_;
  } else if (fits) {
    row_ = *row_ < rows_ ? *row_ + 1 : rows_;
  } else {
    row_.reset();
  }
  column_ = 1;
  in_step_ = true;
}

void TerminalView::MoveTo(int row, int column, std::string& out) {
  ++moves_;
  row_ = row;
  column_ = column;
  in_step_ = false;
  if (OnTerminal()) SendMove(out);
}

void TerminalView::MoveToColumn(int column, std::string& out) {
  if (row_) {
    MoveTo(*row_, column, out);
    return;
  }
  ++moves_;
  column_ = column;
  in_step_ = true;
  out += '\r';
  int right = std::min(column, columns_) - 1;
  if (right > 0) {
    out += escapes::kCsi;
    AppendNumber(out, right);
    out += 'C';
  }
}

void TerminalView::MoveToRow(int row, std::string& out) {
  if (column_) {
    MoveTo(row, *column_, out);
    return;
  }
  ++moves_;
  row_ = row;
  in_step_ = Shown(row) >= 1 && Shown(row) <= rows_;
  if (in_step_) {
    // Vertical position absolute: the column stays whatever it is.
    out += escapes::kCsi;
    AppendNumber(out, Shown(row));
    out += 'd';
  }
}

void TerminalView::Print(std::string_view bytes, const TerminalStyle& style, std::string& out) {
  if (!bytes.empty()) ++moves_;
  if (!style.controls) {
    // The terminal keeps its own cursor and wraps by itself.
    for (char c : bytes) {
      auto byte = static_cast<unsigned char>(c);
      if (byte == '\r' || byte == '\n' || byte == '\a') {
        out += c;
      } else {
        AppendGlyph(out, byte, style.utf8);
      }
    }
    return;
  }
  for (char c : bytes) {
    auto byte = static_cast<unsigned char>(c);
    if (byte == '\r') {
      CarriageReturn(out);
    } else if (byte == '\n') {
      LineFeed(out);
    } else if (byte == '\a') {
      out += '\a';
    } else {
      if (!column_) {
        // Without a known column the terminal's own wrapping has to do.
        AppendGlyph(out, byte, style.utf8);
        continue;
      }
      if (Viewed() && row_) Reveal(*row_, out);
      bool shown = OnTerminal();
      if (shown) {
        if (!in_step_) SendMove(out);
        AppendGlyph(out, byte, style.utf8);
      }
      ++*column_;
      // Past the terminal's last column its cursor stays there, waiting to
      // wrap: from now on it is out of step.
      if (*column_ > columns_) in_step_ = false;
      // Without a clearing the line wraps where the terminal's own line
      // ends, so that nothing printed is lost. On rows the program owns, a
      // row too long for the terminal is cut instead, so that it never
      // wraps into the place of the row below; text past the terminal's
      // last column is not shown, and wraps after the PC's column 80.
      if ((!owned_ && shown && *column_ > columns_) ||
          *column_ > std::max(kTeletypeColumns, columns_)) {
        CarriageReturn(out);
        LineFeed(out);
      }
    }
  }
}

bool TerminalView::OnTerminal() const {
  bool row_on = !row_ || (Shown(*row_) >= 1 && Shown(*row_) <= rows_);
  bool column_on = column_ && *column_ >= 1 && *column_ <= columns_;
  return row_on && column_on;
}

void TerminalView::SendMove(std::string& out) {
  AppendMove(out, Shown(*row_), *column_);
  in_step_ = true;
}

void TerminalView::CarriageReturn(std::string& out) {
  column_ = 1;
  if (in_step_ || !row_) {
    // Also takes a terminal cursor waiting to wrap back to column 1 of its row.
    out += '\r';
    in_step_ = true;
  } else if (OnTerminal()) {
    SendMove(out);
  }
}

void TerminalView::LineFeed(std::string& out) {
  if (!row_) {
    out += kIndex;
    return;
  }
  // A terminal as tall as the PC's screen or taller has room below its 25th
  // row: there a line feed goes on down, as without a clearing.
  if (Viewed() && (rows_ < kPcRows || *row_ < kPcRows)) {
    ViewedLineFeed(out);
    return;
  }
  if (*row_ < rows_) {
    ++*row_;
    if (in_step_) {
      out += kIndex;
    } else if (OnTerminal()) {
      SendMove(out);
    }
    return;
  }
  // Scrolling: the terminal's cursor goes to the bottom row first.
  int column = column_ && *column_ >= 1 && *column_ <= columns_ ? *column_ : columns_;
  if (!in_step_ || *row_ != rows_) AppendMove(out, rows_, column);
  out += kIndex;
  row_ = rows_;
  in_step_ = OnTerminal();
}

void TerminalView::ViewedLineFeed(std::string& out) {
  if (*row_ < kPcRows) {
    ++*row_;
    int shown = Shown(*row_);
    if (shown < 1 || shown > rows_) {
      // Below (or above) the view: nothing is written there yet, so the view
      // stays where it is.
      in_step_ = false;
    } else if (in_step_) {
      out += kIndex;
    } else if (OnTerminal()) {
      SendMove(out);
    }
    return;
  }
  // The PC's screen scrolls: the view shows its last row first.
  Reveal(kPcRows, out);
  int column = column_ && *column_ >= 1 && *column_ <= columns_ ? *column_ : columns_;
  if (!in_step_ || Shown(*row_) != rows_) AppendMove(out, rows_, column);
  out += kIndex;
  in_step_ = OnTerminal();
}

}  // namespace morvenix

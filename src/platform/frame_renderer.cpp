#include "platform/frame_renderer.hpp"

#include <algorithm>

#include "platform/cp437.hpp"

namespace zl {
namespace {

// PC colour numbers run blue-green-red in their low bits; ECMA-48 colour
// numbers run red-green-blue.
int AnsiColour(int pcColour) {
  return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
}

void AppendNumber(int value, std::string& out) {
  out += std::to_string(value);
}

std::size_t DecimalDigits(int value) {
  return value >= 100 ? 3 : value >= 10 ? 2 : 1;
}

std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * TextScreen::kMaxWidth + (column - 1));
}

}  // namespace

void FrameRenderer::SetVisibleArea(int rows, int columns) {
  rows_ = std::clamp(rows, 0, TextScreen::kHeight);
  columns_ = std::clamp(columns, 0, TextScreen::kMaxWidth);
  // Cells outside the old area were never sent: show everything anew.
  Invalidate();
}

void FrameRenderer::Invalidate() {
  known_ = false;
  cursor_ = Position{};
  attribute_ = kUnknownAttribute;
  cursorVisible_ = -1;
}

void FrameRenderer::MoveTo(Position to, std::string& out) {
  if (cursor_ == to) {
    return;
  }
  out += "\x1b[";
  AppendNumber(to.row, out);
  if (to.column != 1) {
    out += ';';
    AppendNumber(to.column, out);
  }
  out += 'H';
  cursor_ = to;
}

void FrameRenderer::SetAttribute(int attribute, std::string& out) {
  if (attribute_ == attribute) {
    return;
  }
  attribute_ = attribute;
  if (!colour_) {
    out += attribute & 0x80 ? "\x1b[0;5m" : "\x1b[0m";
    return;
  }
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  if (attribute & 0x80) {
    out += "5;";
  }
  AppendNumber((foreground & 8 ? 90 : 30) + AnsiColour(foreground & 7), out);
  out += ';';
  AppendNumber(40 + AnsiColour(background), out);
  out += 'm';
}

void FrameRenderer::SetCursorVisible(bool visible, std::string& out) {
  if (cursorVisible_ == (visible ? 1 : 0)) {
    return;
  }
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorVisible_ = visible ? 1 : 0;
}

FrameRenderer::Position FrameRenderer::ShownCursor(const TextScreen& screen) const {
  // A pending wrap stands, in effect, at column 1 of a row not yet scrolled
  // in: show it there when the terminal has that row, else on the last cell.
  if (screen.WrapPending()) {
    if (rows_ > TextScreen::kWindowRows) {
      return {TextScreen::kWindowRows + 1, 1};
    }
    return {std::min(TextScreen::kWindowRows, rows_), std::min(screen.width(), columns_)};
  }
  return {std::min(screen.cursorRow(), rows_), std::min(screen.cursorColumn(), columns_)};
}

void FrameRenderer::RenderFrame(const TextScreen& screen, std::string& out) {
  if (screen.cursorHidden()) {
    SetCursorVisible(false, out);
  }
  const bool repaint = !known_;
  if (repaint) {
    // Whatever the terminal showed before goes, in its own colours; the grid
    // then gets painted whole, so outside it the terminal stays as it is.
    out += "\x1b[0m\x1b[H\x1b[2J";
    cursor_ = {1, 1};
    attribute_ = kUnknownAttribute;
    known_ = true;
  }

  const int columns = std::min(screen.width(), columns_);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const Cell& cell = screen.At(row, column);
      Cell& shown = shown_[CellIndex(row, column)];
      if (!repaint && cell == shown) {
        continue;
      }
      MoveTo({row, column}, out);
      SetAttribute(cell.attribute, out);
      out += GlyphUtf8(cell.code);
      shown = cell;
      // In the terminal's last column the cursor does not move on, and some
      // terminals then wrap on the next character: position afresh.
      cursor_ = column < columns_ ? Position{row, column + 1} : Position{};
    }
  }

  if (!screen.cursorHidden()) {
    const Position at = ShownCursor(screen);
    // A few cells to the right in the same row (a blank typed over a blank):
    // their glyphs sent again take the cursor there in fewer bytes than a
    // move. Only cells the terminal already shows, in the colours it is set
    // to; none of them is in the last column.
    if (cursor_.row == at.row && cursor_.column >= 1 && cursor_.column < at.column) {
      const std::size_t moveBytes =
          4 + DecimalDigits(at.row) + DecimalDigits(at.column);  // ESC [ r ; c H
      std::size_t glyphBytes = 0;
      bool shown = true;
      for (int column = cursor_.column; column < at.column && shown && glyphBytes < moveBytes;
           ++column) {
        const Cell& cell = screen.At(at.row, column);
        shown = cell.attribute == attribute_ && cell == shown_[CellIndex(at.row, column)];
        glyphBytes += GlyphUtf8(cell.code).size();
      }
      if (shown && glyphBytes < moveBytes) {
        for (int column = cursor_.column; column < at.column; ++column) {
          out += GlyphUtf8(screen.At(at.row, column).code);
        }
        cursor_ = at;
      }
    }
    MoveTo(at, out);
    SetCursorVisible(true, out);
  }
}

void FrameRenderer::RenderFinal(const TextScreen& screen, std::string& out) {
  const Position at = ShownCursor(screen);
  cursor_ = Position{};  // force the move: the shell continues from here
  MoveTo(at, out);
  if (screen.WrapPending() && at.row == TextScreen::kWindowRows) {
    // No row below the window on this terminal: scroll it in, as the next
    // output would have.
    out += "\r\n";
  }
  out += kRestoreSequence;
  attribute_ = kUnknownAttribute;
  cursorVisible_ = 1;
  cursor_ = Position{};
}

}  // namespace zl

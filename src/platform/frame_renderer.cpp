#include "platform/frame_renderer.hpp"

#include <algorithm>

namespace zl {
namespace {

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
  cellColoursSet_ = false;
  cursorState_ = CursorState::kUnknown;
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

void FrameRenderer::SetCellColours(std::string& out) {
  if (cellColoursSet_) {
    return;
  }
  // Every cell the program shows has attribute 7: light grey on black.
  out += colour_ ? "\x1b[0;37;40m" : "\x1b[0m";
  cellColoursSet_ = true;
}

void FrameRenderer::SetCursorVisible(bool visible, std::string& out) {
  const CursorState wanted = visible ? CursorState::kShown : CursorState::kHidden;
  if (cursorState_ == wanted) {
    return;
  }
  out += visible ? "\x1b[?25h" : "\x1b[?25l";
  cursorState_ = wanted;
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
    cellColoursSet_ = false;
    known_ = true;
  }

  const int columns = std::min(screen.width(), columns_);
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t code = screen.At(row, column).code;
      std::uint8_t& shownCode = shown_[CellIndex(row, column)];
      if (!repaint && code == shownCode) {
        continue;
      }
      MoveTo({row, column}, out);
      SetCellColours(out);
      out += glyphs_.Bytes(code);
      shownCode = code;
      // In the terminal's last column the cursor does not move on, and some
      // terminals then wrap on the next character: position afresh.
      cursor_ = column < columns_ ? Position{row, column + 1} : Position{};
    }
  }

  if (!screen.cursorHidden()) {
    const Position at = ShownCursor(screen);
    // A few cells to the right in the same row (a blank typed over a blank):
    // their glyphs sent again take the cursor there in fewer bytes than a
    // move. Only cells the terminal already shows; none of them is in the
    // last column.
    if (cursor_.row == at.row && cursor_.column >= 1 && cursor_.column < at.column) {
      const std::size_t moveBytes =
          4 + DecimalDigits(at.row) + DecimalDigits(at.column);  // ESC [ r ; c H
      std::size_t glyphBytes = 0;
      bool allShown = true;
      for (int column = cursor_.column; column < at.column && allShown && glyphBytes < moveBytes;
           ++column) {
        const std::uint8_t code = screen.At(at.row, column).code;
        allShown = code == shown_[CellIndex(at.row, column)];
        glyphBytes += glyphs_.Bytes(code).size();
      }
      if (allShown && glyphBytes < moveBytes) {
        for (int column = cursor_.column; column < at.column; ++column) {
          out += glyphs_.Bytes(screen.At(at.row, column).code);
        }
        cursor_ = at;
      }
    }
    MoveTo(at, out);
    SetCursorVisible(true, out);
  }
}

void FrameRenderer::RenderLeave(const TextScreen& screen, std::string& out) const {
  // Colours first: a line that scrolls in takes the colours set.
  out += kRestoreSequence;
  const int columns = std::min(screen.width(), columns_);
  int lowestText = 0;
  for (int row = 1; row <= rows_; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t code = screen.At(row, column).code;
      if (code != ' ' && code != 0) {
        lowestText = row;
        break;
      }
    }
  }
  const Position at = ShownCursor(screen);
  out += "\x1b[";
  if (at.column == 1 && at.row > lowestText) {
    // Already at the start of an empty line.
    AppendNumber(at.row, out);
    out += 'H';
    return;
  }
  // The row below the text and the cursor; at the terminal's bottom the new
  // line scrolls in, as it would under any output.
  AppendNumber(std::max(at.row, lowestText), out);
  out += "H\r\n";
}

}  // namespace zl

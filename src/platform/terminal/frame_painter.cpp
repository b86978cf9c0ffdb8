#include "platform/terminal/frame_painter.hpp"

#include <algorithm>
#include <array>

#include "platform/terminal/escape_sequences.hpp"

namespace zl {
namespace {

using ShownCell = FrameRenderer::ShownCell;

constexpr int kWindowRows = TextScreen::kWindowRows;

// What a sequence costs on the line: a terminal's output processing usually
// turns each line feed into a carriage return and a line feed.
std::size_t Cost(std::string_view bytes) {
  return bytes.size() + static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

const ShownCell& FrameGoal::Wanted(int row, int column) const {
  return (*wanted)[TextScreen::Index(row, column)];
}

ShownCell& FramePainter::Shown(int row, int column) {
  return terminal_.cells[TextScreen::Index(row, column)];
}

bool FramePainter::Dirty(int row, int column) {
  return Shown(row, column) != goal_.Wanted(row, column);
}

ShownCell FramePainter::Erased() const {
  // Without colour the cells are in the terminal's own colours, as erased
  // ones are; with colour only a terminal with bce erases in the cells'.
  return {' ', !goal_.colour || (goal_.traits.backColourErase && terminal_.cellColoursSet)};
}

void FramePainter::SetCellColours() {
  if (terminal_.cellColoursSet) {
    return;
  }
  out_ += goal_.colour ? escape::kCellColours : escape::kOwnColours;
  terminal_.cellColoursSet = true;
}

void FramePainter::Paint(const PaintPlan& plan) {
  if (plan.scrollRows > 0) {
    ScrollWindow(plan.scrollRows);
  }
  for (int row = 1; row <= goal_.rows; ++row) {
    if (plan.displayEraseAt &&
        static_cast<std::size_t>(*plan.displayEraseAt) < TextScreen::Index(row, goal_.width) + 1) {
      const int column = *plan.displayEraseAt % TextScreen::kMaxWidth + 1;
      PaintRow(row, column - 1);
      EraseToEndOfDisplay(*plan.displayEraseAt);
      break;
    }
    PaintRow(row, goal_.width);
  }
  if (goal_.cursor) {
    MoveTo(*goal_.cursor);
  }
}

void FramePainter::ScrollWindow(int rows) {
  if (goal_.colour) {
    SetCellColours();  // with bce the new rows come in the cells' colours
  }
  const bool region = goal_.terminalRows > kWindowRows;
  if (region) {
    out_ += escape::SetScrollRegion(1, kWindowRows);
    terminal_.cursor = {1, 1};
  }
  if (goal_.traits.scrollUp) {
    out_ += escape::ScrollUp(rows);
  } else {
    MoveTo({kWindowRows, 1});
    out_.append(static_cast<std::size_t>(rows), '\n');
  }
  if (region) {
    out_ += escape::kResetScrollRegion;
    terminal_.cursor = {1, 1};
  }
  const auto rowCells = static_cast<std::ptrdiff_t>(TextScreen::kMaxWidth);
  const auto begin = terminal_.cells.begin();
  const auto windowEnd = begin + kWindowRows * rowCells;
  std::move(begin + rows * rowCells, windowEnd, begin);
  std::fill(windowEnd - rows * rowCells, windowEnd, Erased());
}

void FramePainter::PaintRow(int row, int last) {
  if (last <= 0 || FrameRenderer::SameCells(&Shown(row, 1), &goal_.Wanted(row, 1), last)) {
    return;
  }
  int firstDirty = 0;
  for (int column = 1; column <= last && firstDirty == 0; ++column) {
    firstDirty = Dirty(row, column) ? column : 0;
  }
  if (firstDirty == 0) {
    return;
  }
  // The blank end of the row: erasing it may be shorter than drawing it.
  int blankFrom = last + 1;
  while (blankFrom > 1 && goal_.Wanted(row, blankFrom - 1).code == ' ') {
    --blankFrom;
  }
  bool dirtyInBlankEnd = false;
  for (int column = blankFrom; column <= last && !dirtyInBlankEnd; ++column) {
    dirtyInBlankEnd = Dirty(row, column);
  }
  if (!goal_.lineErase || last < goal_.width || !dirtyInBlankEnd) {
    PaintCells(row, firstDirty, last);
    return;
  }
  // Both ways from the same start; they change nothing but this row, the
  // cursor and the colours.
  const RowState before = SaveRow(row);
  const std::size_t start = out_.size();
  PaintCells(row, firstDirty, last);
  const std::string drawn = out_.substr(start);
  const RowState afterDrawn = SaveRow(row);

  out_.resize(start);
  RestoreRow(row, before);
  PaintCells(row, firstDirty, blankFrom - 1);
  EraseToEndOfLine(row, blankFrom, last);
  if (Cost(std::string_view(out_).substr(start)) >= Cost(drawn)) {
    out_.resize(start);
    out_ += drawn;
    RestoreRow(row, afterDrawn);
  }
}

FramePainter::RowState FramePainter::SaveRow(int row) const {
  RowState state{
      .cells = {}, .cursor = terminal_.cursor, .cellColoursSet = terminal_.cellColoursSet};
  const auto rowBegin =
      terminal_.cells.begin() + static_cast<std::ptrdiff_t>(TextScreen::Index(row, 1));
  std::copy(rowBegin, rowBegin + TextScreen::kMaxWidth, state.cells.begin());
  return state;
}

void FramePainter::RestoreRow(int row, const RowState& state) {
  std::copy(state.cells.begin(), state.cells.end(),
            terminal_.cells.begin() + static_cast<std::ptrdiff_t>(TextScreen::Index(row, 1)));
  terminal_.cursor = state.cursor;
  terminal_.cellColoursSet = state.cellColoursSet;
}

void FramePainter::EraseToEndOfLine(int row, int from, int last) {
  MoveTo({row, from});
  SetCellColours();
  out_ += escape::kEraseToEndOfLine;
  std::fill(&Shown(row, from), &Shown(row, last) + 1, Erased());
}

void FramePainter::PaintCells(int row, int from, int to) {
  const bool eraseCharacters = goal_.traits.eraseCharacters && goal_.eraseExact;
  int spacesUntil = 0;
  for (int column = from; column <= to; ++column) {
    if (!Dirty(row, column)) {
      continue;
    }
    if (eraseCharacters && column > spacesUntil && goal_.Wanted(row, column).code == ' ') {
      int end = column;
      if (EraseBlanksIfShorter(row, column, to, end)) {
        column = end;
        continue;
      }
      spacesUntil = end;  // drawn: the rest of the run is not weighed again
    }
    PaintGlyph(row, column);
  }
}

bool FramePainter::EraseBlanksIfShorter(int row, int column, int to, int& end) {
  // A run of blanks: ECH leaves the cursor at its start, spaces take it past
  // the run's last changed cell.
  end = column;
  int lastDirty = column;
  while (end < to && goal_.Wanted(row, end + 1).code == ' ') {
    ++end;
    lastDirty = Dirty(row, end) ? end : lastDirty;
  }
  int next = end + 1;
  while (next <= to && !Dirty(row, next)) {
    ++next;
  }
  const std::string erase = escape::EraseCharacters(end - column + 1);
  const std::size_t spacesCost = static_cast<std::size_t>(lastDirty - column + 1);
  std::size_t eraseCost = Cost(erase);
  if (next <= to) {
    // The way on to the next changed cell, from where each leaves the cursor.
    const Position target{row, next};
    eraseCost += CheapestMove({row, column}, target).cost;
    eraseCost -= std::min(eraseCost, CheapestMove({row, lastDirty + 1}, target).cost);
  }
  if (eraseCost >= spacesCost) {
    return false;
  }
  MoveTo({row, column});
  SetCellColours();
  out_ += erase;
  std::fill(&Shown(row, column), &Shown(row, end) + 1, Erased());
  return true;
}

void FramePainter::PaintGlyph(int row, int column) {
  MoveTo({row, column});
  SetCellColours();
  const ShownCell& wanted = goal_.Wanted(row, column);
  out_ += goal_.glyphs->Bytes(goal_.screen->At(row, column).code);
  Shown(row, column) = wanted;
  if (column < goal_.terminalColumns) {
    terminal_.cursor = {row, column + 1};
  } else if (goal_.traits.marginWrapDelayed) {
    terminal_.cursor = {row, column, true};
  } else {
    terminal_.cursor = {};  // some terminals wrap at once, some on the next glyph
  }
}

void FramePainter::EraseToEndOfDisplay(int cell) {
  const int row = cell / TextScreen::kMaxWidth + 1;
  const int column = cell % TextScreen::kMaxWidth + 1;
  MoveTo({row, column});
  SetCellColours();
  out_ += escape::kEraseToEndOfDisplay;
  const ShownCell erased = Erased();
  for (int r = row; r <= TextScreen::kHeight; ++r) {
    for (int c = r == row ? column : 1; c <= TextScreen::kMaxWidth; ++c) {
      Shown(r, c) = erased;
    }
  }
}

void FramePainter::MoveTo(Position to) {
  if (terminal_.cursor == to) {
    return;
  }
  const Move move = CheapestMove(terminal_.cursor, to);
  out_ += move.bytes;
  for (int column = move.rewriteFrom; column < move.rewriteTo; ++column) {
    Shown(move.rewriteRow, column) = goal_.Wanted(move.rewriteRow, column);
  }
  terminal_.cursor = to;
}

FramePainter::Move FramePainter::CheapestMove(Position from, Position to) const {
  Move best;
  best.bytes = escape::CursorPosition(to.row, to.column);
  best.cost = best.bytes.size();
  if (from == to) {
    return Move{};
  }
  if (from.row == 0) {
    return best;
  }
  // From the margin only a carriage return is safe, then as from column 1.
  const std::string start = from.atMargin ? "\r" : "";
  const int column = from.atMargin ? 1 : from.column;
  const int down = to.row - from.row;
  if (down == 0) {
    Horizontal(to.row, column, to.column, start, best);
  } else if (down > 0) {
    Horizontal(to.row, column, to.column, start + escape::CursorDown(down), best);
    std::string feeds(static_cast<std::size_t>(down), '\n');
    Horizontal(to.row, 1, to.column, (column == 1 ? start : "\r") + feeds, best);
  } else {
    Horizontal(to.row, column, to.column, start + escape::CursorUp(-down), best);
  }
  if (down != 0 && goal_.traits.rowAndColumnMoves) {
    Horizontal(to.row, column, to.column, start + escape::RowPosition(to.row), best);
  }
  return best;
}

// The cheapest way along `row` from column `from` to `to`, after `prefix`;
// kept in `best` when cheaper than what is there.
void FramePainter::Horizontal(int row, int from, int to, std::string prefix, Move& best) const {
  const std::size_t prefixCost = Cost(prefix);
  if (prefixCost >= best.cost) {
    return;
  }
  const auto consider = [&](std::string tail, int rewriteFrom = 0, int rewriteTo = 0) {
    const std::size_t cost = prefixCost + Cost(tail);
    if (cost < best.cost) {
      best = Move{prefix + tail, cost, row, rewriteFrom, rewriteTo};
    }
  };
  if (from == to) {
    consider("");
    return;
  }
  if (goal_.traits.rowAndColumnMoves) {
    consider(escape::ColumnPosition(to));
  }
  if (to > from) {
    consider(escape::CursorForward(to - from));
    // The glyphs in between, sent again: they are what the cells must show
    // in any case, in the colours the terminal is set to.
    if (terminal_.cellColoursSet) {
      std::string glyphs;
      int column = from;
      for (; column < to && prefixCost + glyphs.size() < best.cost; ++column) {
        glyphs += goal_.glyphs->Bytes(goal_.screen->At(row, column).code);
      }
      if (column == to) {
        consider(std::move(glyphs), from, to);
      }
    }
    return;
  }
  if (static_cast<std::size_t>(from - to) + prefixCost < best.cost) {
    consider(std::string(static_cast<std::size_t>(from - to), '\b'));
  }
  consider(escape::CursorBack(from - to));
  Horizontal(row, 1, to, prefix + "\r", best);
}

}  // namespace zl

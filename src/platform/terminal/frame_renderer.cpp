#include "platform/terminal/frame_renderer.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string_view>
#include <type_traits>
#include <vector>

#include "console/row_text.hpp"
#include "platform/terminal/escape_sequences.hpp"
#include "platform/terminal/frame_painter.hpp"

namespace zl {
namespace {

constexpr int kWindowRows = TextScreen::kWindowRows;

using RowCells = const FrameRenderer::ShownCell*;

std::uint64_t RowHash(RowCells cells, int width) {
  std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (int column = 0; column < width; ++column) {
    hash = (hash ^ (cells[column].code * 2U + (cells[column].cellColours ? 1U : 0U))) *
           1099511628211ULL;
  }
  return hash;
}

// The scroll of the text window that brings the most rows that must change
// into place, when one does.
int BestScroll(const FrameGoal& goal, const FrameRenderer::Terminal& terminal) {
  const auto wantedRow = [&](int row) { return &(*goal.wanted)[TextScreen::Index(row, 1)]; };
  const auto shownRow = [&](int row) { return &terminal.cells[TextScreen::Index(row, 1)]; };
  std::array<std::uint64_t, kWindowRows + 1> wantedHash{};
  std::array<std::uint64_t, kWindowRows + 1> shownHash{};
  std::array<bool, kWindowRows + 1> worthMoving{};  // changed, and not blank
  int changedRows = 0;
  for (int row = 1; row <= kWindowRows; ++row) {
    const bool changed = !FrameRenderer::SameCells(wantedRow(row), shownRow(row), goal.width);
    changedRows += changed ? 1 : 0;
    worthMoving[static_cast<std::size_t>(row)] = changed;
  }
  if (changedRows < 2) {
    return 0;  // one row is cheaper to draw than a scroll and its new row
  }
  for (int row = 1; row <= kWindowRows; ++row) {
    const auto at = static_cast<std::size_t>(row);
    shownHash[at] = RowHash(shownRow(row), goal.width);
    worthMoving[at] =
        worthMoving[at] && std::any_of(wantedRow(row), wantedRow(row) + goal.width,
                                       [](const auto& cell) { return cell.code != ' '; });
    if (worthMoving[at]) {
      wantedHash[at] = RowHash(wantedRow(row), goal.width);
    }
  }
  int best = 0;
  int bestGain = 0;
  for (int rows = 1; rows < kWindowRows; ++rows) {
    int gain = 0;
    for (int row = 1; row + rows <= kWindowRows; ++row) {
      const auto at = static_cast<std::size_t>(row);
      if (worthMoving[at] && wantedHash[at] == shownHash[at + static_cast<std::size_t>(rows)] &&
          FrameRenderer::SameCells(wantedRow(row), shownRow(row + rows), goal.width)) {
        ++gain;
      }
    }
    if (gain > bestGain) {
      best = rows;
      bestGain = gain;
    }
  }
  return best;
}

// The first cell of the visible grid's blank end, when ED may erase it.
std::optional<int> BlankEndStart(const FrameGoal& goal) {
  if (!goal.displayErase) {
    return std::nullopt;
  }
  for (int cell = goal.rows * goal.width - 1; cell >= 0; --cell) {
    const int row = cell / goal.width + 1;
    const int column = cell % goal.width + 1;
    if (goal.Wanted(row, column).code != ' ') {
      if (cell + 1 == goal.rows * goal.width) {
        return std::nullopt;
      }
      return static_cast<int>(
          TextScreen::Index((cell + 1) / goal.width + 1, (cell + 1) % goal.width + 1));
    }
  }
  return static_cast<int>(TextScreen::Index(1, 1));
}

bool ChangesFrom(const FrameGoal& goal, const FrameRenderer::Terminal& terminal, int start) {
  const int startRow = start / TextScreen::kMaxWidth + 1;
  for (int row = startRow; row <= goal.rows; ++row) {
    for (int column = row == startRow ? start % TextScreen::kMaxWidth + 1 : 1; column <= goal.width;
         ++column) {
      if (terminal.cells[TextScreen::Index(row, column)] != goal.Wanted(row, column)) {
        return true;
      }
    }
  }
  return false;
}

// The ways of painting the frame that may be shorter than cell by cell.
std::vector<PaintPlan> PlansFor(const FrameGoal& goal, const FrameRenderer::Terminal& terminal) {
  std::vector<PaintPlan> plans{PaintPlan{}};
  const std::optional<int> blankEnd = BlankEndStart(goal);
  if (blankEnd && ChangesFrom(goal, terminal, *blankEnd)) {
    plans.push_back({.scrollRows = 0, .displayEraseAt = blankEnd});
  }
  if (goal.scroll) {
    if (const int rows = BestScroll(goal, terminal); rows > 0) {
      plans.push_back({.scrollRows = rows, .displayEraseAt = std::nullopt});
      if (blankEnd) {
        plans.push_back({.scrollRows = rows, .displayEraseAt = blankEnd});
      }
    }
  }
  return plans;
}

}  // namespace

static_assert(sizeof(FrameRenderer::ShownCell) == 2 &&
              std::has_unique_object_representations_v<FrameRenderer::ShownCell>);

bool FrameRenderer::SameCells(const ShownCell* a, const ShownCell* b, int count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(ShownCell)) == 0;
}

FrameRenderer::FrameRenderer() {
  SetGlyphs(GlyphEncoding{});
}

void FrameRenderer::SetGlyphs(const GlyphEncoding& glyphs) {
  glyphs_ = glyphs;
  // Codes that show the same blank are one to the terminal.
  for (std::size_t c = 0; c < shownCodes_.size(); ++c) {
    const auto code = static_cast<std::uint8_t>(c);
    shownCodes_[c] = glyphs_.Bytes(code) == " " ? std::uint8_t{' '} : code;
  }
}

void FrameRenderer::SetTraits(const TerminalTraits& traits) {
  traits_ = traits;
  Invalidate();
}

void FrameRenderer::SetVisibleArea(int rows, int columns) {
  terminalRows_ = std::max(rows, 0);
  terminalColumns_ = std::max(columns, 0);
  // Cells outside the old area were never sent: show everything anew.
  Invalidate();
}

void FrameRenderer::SetColour(bool colour) {
  colour_ = colour;
  Invalidate();
}

void FrameRenderer::Invalidate() {
  known_ = false;
  terminal_.cursor = Position{};
  terminal_.cellColoursSet = false;
  cursorState_ = CursorState::kUnknown;
}

void FrameRenderer::SetCursorVisible(bool visible, std::string& out) {
  const CursorState wanted = visible ? CursorState::kShown : CursorState::kHidden;
  if (cursorState_ == wanted) {
    return;
  }
  out += visible ? escape::kShowCursor : escape::kHideCursor;
  cursorState_ = wanted;
}

FrameRenderer::Position FrameRenderer::ShownCursor(const TextScreen& screen) const {
  const int rows = std::min(terminalRows_, TextScreen::kHeight);
  const int columns = std::min(terminalColumns_, TextScreen::kMaxWidth);
  // A pending wrap stands, in effect, at column 1 of a row not yet scrolled
  // in: show it there when the terminal has that row, else on the last cell.
  if (screen.WrapPending()) {
    if (rows > kWindowRows) {
      return {kWindowRows + 1, 1};
    }
    return {std::min(kWindowRows, rows), std::min(screen.width(), columns)};
  }
  return {std::min(screen.cursorRow(), rows), std::min(screen.cursorColumn(), columns)};
}

FrameGoal FrameRenderer::GoalFor(const TextScreen& screen) {
  FrameGoal goal;
  goal.screen = &screen;
  goal.wanted = &wanted_;
  goal.glyphs = &glyphs_;
  goal.traits = traits_;
  goal.colour = colour_;
  goal.rows = std::min(terminalRows_, TextScreen::kHeight);
  goal.width = std::min({screen.width(), terminalColumns_, TextScreen::kMaxWidth});
  goal.terminalRows = terminalRows_;
  goal.terminalColumns = terminalColumns_;
  // Erasing reaches the terminal's edge: where the grid does not, the cells
  // beyond it must come out in the terminal's own colours, as they are.
  goal.eraseExact = !colour_ || traits_.backColourErase;
  const bool gridReachesRight = terminalColumns_ == goal.width;
  const bool gridReachesBottom = terminalRows_ == goal.rows;
  goal.lineErase = goal.eraseExact && (!colour_ || gridReachesRight);
  goal.displayErase = goal.eraseExact && (!colour_ || (gridReachesRight && gridReachesBottom));
  goal.scroll =
      goal.rows >= kWindowRows && (!colour_ || !traits_.backColourErase || gridReachesRight);
  if (!screen.cursorHidden()) {
    goal.cursor = ShownCursor(screen);
  }
  for (int row = 1; row <= goal.rows; ++row) {
    for (int column = 1; column <= goal.width; ++column) {
      wanted_[TextScreen::Index(row, column)] = {shownCodes_[screen.At(row, column).code], true};
    }
  }
  return goal;
}

void FrameRenderer::Clear(const FrameGoal& goal, std::string& out) {
  // Whatever the terminal showed before goes; in the cells' colours where
  // erasing gives them and nothing but the grid shows, else in the
  // terminal's own, the cells then drawn.
  const bool colouredClear = colour_ && goal.displayErase;
  out += colouredClear ? escape::kCellColours : escape::kOwnColours;
  out += escape::kCursorHome;
  out += escape::kEraseDisplay;
  terminal_.cells.fill(ShownCell{' ', colouredClear || !colour_});
  terminal_.cursor = {1, 1};
  terminal_.cellColoursSet = colouredClear || !colour_;
  known_ = true;
}

void FrameRenderer::PaintShortest(const FrameGoal& goal, std::string& out) {
  std::string best;
  Terminal bestTerminal;
  bool first = true;
  for (const PaintPlan& plan : PlansFor(goal, terminal_)) {
    Terminal terminal = terminal_;
    std::string bytes;
    FramePainter(goal, terminal, bytes).Paint(plan);
    if (first || bytes.size() < best.size()) {
      best = std::move(bytes);
      bestTerminal = terminal;
      first = false;
    }
  }
  out += best;
  terminal_ = bestTerminal;
}

void FrameRenderer::RenderFrame(const TextScreen& screen, std::string& out) {
  const FrameGoal goal = GoalFor(screen);
  if (screen.cursorHidden()) {
    SetCursorVisible(false, out);
  }
  if (!known_) {
    Clear(goal, out);
  }
  PaintShortest(goal, out);
  if (goal.cursor) {
    SetCursorVisible(true, out);
  }
}

void FrameRenderer::RenderLeave(const TextScreen& screen, std::string& out) const {
  // Undoes every terminal setting a frame may have made; safe at any time,
  // also after a frame cut off between setting its scroll region and
  // resetting it. The reset moves the cursor home: the position comes after.
  out += escape::kResetScrollRegion;
  // Colours first: a line that scrolls in takes the colours set.
  out += escape::kOwnColours;
  out += escape::kShowCursor;
  const int rows = std::min(terminalRows_, TextScreen::kHeight);
  const int columns = std::min({screen.width(), terminalColumns_, TextScreen::kMaxWidth});
  const int lowestText = LowestRowWithText(screen, rows, columns);
  const Position at = ShownCursor(screen);
  if (at.column == 1 && at.row > lowestText) {
    // Already at the start of an empty line.
    out += escape::CursorPosition(at.row, 1);
    return;
  }
  // The row below the text and the cursor; at the terminal's bottom the new
  // line scrolls in, as it would under any output.
  out += escape::CursorPosition(std::max(at.row, lowestText), 1);
  out += "\r\n";
}

}  // namespace zl

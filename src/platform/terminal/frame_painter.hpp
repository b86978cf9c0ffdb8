#pragma once

// How the renderer paints one frame: the cells it must change, the cursor
// moves between them, erasing and scrolling, all by the bytes they cost. A
// painter works on a copy of what the terminal shows, so that the renderer
// can paint a frame more than one way and send the shortest.

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "platform/terminal/frame_renderer.hpp"

namespace zl {

// What every way of painting one frame shares.
struct FrameGoal {
  const TextScreen* screen = nullptr;
  const GlyphEncoding* glyphs = nullptr;
  // What each cell must show, the grid's visible part filled in.
  const FrameRenderer::Cells* wanted = nullptr;
  TerminalTraits traits{};
  bool colour = true;
  int rows = 0;   // the grid's rows the terminal shows
  int width = 0;  // the grid's columns the terminal shows
  int terminalRows = 0;
  int terminalColumns = 0;
  // Erased cells come out as drawn blanks: no colour, or bce.
  bool eraseExact = false;
  // Erasing may end on the grid's last column (EL) or cell (ED): the
  // terminal has nothing beyond it, or erases there in its own colours, as
  // it shows.
  bool lineErase = false;
  bool displayErase = false;
  // The text window, rows 1 to 24, may be scrolled up without a cell that
  // shows outside the grid changing.
  bool scroll = false;
  std::optional<FrameRenderer::Position> cursor;  // none when hidden

  const FrameRenderer::ShownCell& Wanted(int row, int column) const;
};

// One way of painting a frame.
struct PaintPlan {
  int scrollRows = 0;                 // the window scrolled up first
  std::optional<int> displayEraseAt;  // the cell (row-major index) ED erases from
};

class FramePainter {
 public:
  FramePainter(const FrameGoal& goal, FrameRenderer::Terminal& terminal, std::string& out)
      : goal_(goal), terminal_(terminal), out_(out) {}

  void Paint(const PaintPlan& plan);

 private:
  using Position = FrameRenderer::Position;
  struct Move {
    std::string bytes;
    std::size_t cost = 0;
    int rewriteRow = 0;  // cells sent again on the way, from..to-1
    int rewriteFrom = 0;
    int rewriteTo = 0;
  };
  // What painting one row may change, to try another way from the same
  // start: the row's cells, the cursor and the colours.
  struct RowState {
    std::array<FrameRenderer::ShownCell, TextScreen::kMaxWidth> cells;
    Position cursor;
    bool cellColoursSet = false;
  };
  RowState SaveRow(int row) const;
  void RestoreRow(int row, const RowState& state);

  FrameRenderer::ShownCell& Shown(int row, int column);
  bool Dirty(int row, int column);
  FrameRenderer::ShownCell Erased() const;
  // The cells' colours, when the terminal is not set to them.
  void SetCellColours();

  void ScrollWindow(int rows);
  // Paints columns 1 to `last` of `row`, with an erase of its blank end
  // where that is shorter.
  void PaintRow(int row, int last);
  void PaintCells(int row, int from, int to);
  // At a blank that must change: from `column` to the end of its run of
  // blanks (`end`, at most `to`), erases the run with ECH when that costs
  // less than drawing its changed cells. Whether it did.
  bool EraseBlanksIfShorter(int row, int column, int to, int& end);
  // EL from `from`, the cells up to `last` erased.
  void EraseToEndOfLine(int row, int from, int last);
  void PaintGlyph(int row, int column);
  void EraseToEndOfDisplay(int cell);

  void MoveTo(Position to);
  Move CheapestMove(Position from, Position to) const;
  void Horizontal(int row, int from, int to, std::string prefix, Move& best) const;

  const FrameGoal& goal_;
  FrameRenderer::Terminal& terminal_;
  std::string& out_;
};

}  // namespace zl

#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace zl {

// One character cell of the PC text screen: a code-page-437 character code
// and an attribute (foreground in the low nibble, background and blink in the
// high one).
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t attribute = kDefaultAttribute;

  static constexpr std::uint8_t kDefaultAttribute = 7;  // light grey on black
  friend constexpr bool operator==(const Cell&, const Cell&) = default;
};

// The console's text screen: 25 rows of 80 (or 40) cells and a cursor, with
// the output operations the program draws every screen with. Rows and columns
// count from 1. Output, wrapping and scrolling stay inside the text window of
// rows 1 to 24; row 25 is only ever blanked.
//
// Pure state: nothing here talks to a device. A display shows this model.
//
// Between operations: 1 <= cursorRow <= 24 and 1 <= cursorColumn <= width,
// or cursorColumn == 0 and cursorRow == 24, which marks a pending wrap: the
// last cell of the window has been written and the scroll it calls for waits
// for the next output.
class TextScreen {
 public:
  static constexpr int kHeight = 25;
  static constexpr int kWindowRows = kHeight - 1;
  static constexpr int kMaxWidth = 80;
  static constexpr int kNarrowWidth = 40;

  // The text mode on a display `columns` wide: 80 columns where it has
  // them, else 40.
  static constexpr int WidthFor(int columns) {
    return columns >= kMaxWidth ? kMaxWidth : kNarrowWidth;
  }

  // `width` is 80 or 40, the text mode found at start-up.
  explicit TextScreen(int width = kMaxWidth);

  void ClearScreen();
  // Writes `text` after the fit-or-new-line rule: a text that does not fit
  // into the rest of the row but fits on a whole row starts on a new row.
  void PrintText(std::string_view text);
  void PrintNewline();
  // Blanks up to column ((n - 1) mod width) + 1; n outside 1 to 256 counts
  // as 1. Ends the line first when that column lies left of the cursor.
  void TabTo(std::int16_t n);
  // Writes the bytes at the cursor with automatic wrap; every byte is a glyph.
  void WriteChars(std::span<const std::uint8_t> chars);
  void WriteChars(std::string_view chars);

  // For the line editor: performs a pending wrap's scroll now.
  void ResolvePendingWrap();
  // For the line editor: one cell back, to the end of the row above from
  // column 1; stays put at row 1, column 1.
  void MoveCursorBack();
  void SetCursorHidden(bool hidden) { cursorHidden_ = hidden; }

  int width() const { return width_; }
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  bool WrapPending() const { return cursorColumn_ == 0; }
  bool cursorHidden() const { return cursorHidden_; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }

  // Where a cell (rows and columns from 1) is in a row-major array of
  // kHeight rows of kMaxWidth cells, as the screen and its copies keep them.
  static constexpr std::size_t Index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kMaxWidth + (column - 1));
  }

 private:
  void ScrollWindow();
  // Stores one cell at the cursor and moves on; `more` tells whether the run
  // goes on after this cell, which decides between scrolling now and leaving
  // the wrap pending on row 24.
  void PutAndAdvance(std::uint8_t code, bool more);
  void BlankRun(int count);

  int width_;
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorHidden_ = true;
  std::array<Cell, static_cast<std::size_t>(kHeight* kMaxWidth)> cells_{};
};

}  // namespace zl

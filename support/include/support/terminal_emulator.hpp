#pragma once

// A terminal that knows only what the program may send: a grid that applies,
// byte by byte and across reads, cursor position, erase display, colours,
// cursor shown and hidden, CR and LF, and UTF-8 text. Anything else is a
// fault, and so is text printed at the right margin (terminals disagree on
// what it does), so that a test can fail on it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zl::support {

struct Colours {
  static constexpr int kDefault = -1;
  int foreground = kDefault;  // 30-37, 90-97 or kDefault
  int background = kDefault;  // 40-47 or kDefault
  bool blink = false;
  friend bool operator==(const Colours&, const Colours&) = default;
};

struct TerminalCell {
  std::string glyph = " ";
  Colours colours{};
};

class TerminalEmulator {
 public:
  // Every cell starts as `unpainted`: "?" shows a cell that no frame drew.
  TerminalEmulator(int rows, int columns, std::string_view unpainted = " ");

  // The window changes size, as a terminal does: what fits stays, new cells
  // are blank, the cursor is clamped. Until the program has cleared the
  // terminal again its output was meant for the old size, so printing at the
  // margin is not held against it (see lenient()).
  void Resize(int rows, int columns);
  // No program of ours owns the terminal now (between runs): whatever shows
  // up is not held against it until the next clear.
  void SetLenient() { lenient_ = true; }

  void Feed(std::string_view bytes);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  int cursorRow() const { return row_; }
  int cursorColumn() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  bool lenient() const { return lenient_; }
  // False in the middle of a sequence or a character, as when output ends
  // where it should not.
  bool betweenSequences() const { return state_ == State::kGround; }
  // The parameters of the last SGR sequence, and whether the last cursor
  // visibility sequence showed it (true before any came).
  const std::string& lastSgr() const { return lastSgr_; }
  bool lastCursorShow() const { return cursorVisible_; }
  // Clears of the whole display seen so far.
  std::uint64_t clears() const { return clears_; }
  // Cursor positions beyond the terminal's edge (clamped, as terminals do),
  // apart from those in output meant for the size before a resize.
  std::uint64_t clampedMoves() const { return clampedMoves_; }
  const std::string& firstClampedMove() const { return firstClampedMove_; }
  // The first problems found in the output, in order.
  const std::vector<std::string>& faults() const { return faults_; }

  const TerminalCell& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }
  // The row's glyphs, as UTF-8.
  std::string RowText(int row) const;

 private:
  enum class State : std::uint8_t { kGround, kEscape, kCsi, kUtf8 };

  void Ground(std::uint8_t byte);
  void Escape(std::uint8_t byte);
  void Csi(std::uint8_t byte);
  void Utf8(std::uint8_t byte);
  void Dispatch(char final);
  void SelectGraphicRendition();
  void Print(const std::string& glyph);
  void LineFeed();
  void EraseDisplay();
  void Fault(std::string what);
  TerminalCell& Cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }

  int rows_;
  int columns_;
  std::vector<TerminalCell> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  bool lenient_ = false;
  Colours colours_{};
  std::string lastSgr_;
  std::uint64_t clears_ = 0;
  std::uint64_t clampedMoves_ = 0;
  std::string firstClampedMove_;
  std::uint64_t offset_ = 0;  // bytes fed so far, for the fault messages

  State state_ = State::kGround;
  std::string parameters_;
  std::string utf8_;
  std::size_t utf8Length_ = 0;
  std::vector<std::string> faults_;
};

}  // namespace zl::support

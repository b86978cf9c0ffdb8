#pragma once

// A terminal that knows only what the program may send: a grid that applies,
// byte by byte and across reads, cursor position and moves (CUP, CUU, CUD,
// CUF, CUB, and VPA, CHA where the terminal type has them), CR, LF, BS, erase
// in line and display, erase characters, a scroll region and scroll up,
// colours, cursor shown and hidden, and UTF-8 text. Anything else is a fault,
// and so is what terminals disagree on: text printed at the right margin, a
// relative move or erase there, a line feed off column 1 (where the cursor
// ends then depends on the terminal's output settings), so that a test can
// fail on it.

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

// What the emulated terminal type has beyond the sequences every ANSI
// terminal knows. Sequences it lacks are faults; without bce, erased and
// scrolled-in cells get the terminal's own colours.
struct TerminalProfile {
  bool backColourErase = true;
  bool rowAndColumnMoves = true;  // VPA (CSI d), CHA (CSI G)
  bool eraseCharacters = true;    // ECH (CSI X)
  bool scrollUp = true;           // SU (CSI S)
};

struct TerminalCell {
  std::string glyph = " ";
  Colours colours{};
};

class TerminalEmulator {
 public:
  // Every cell starts as `unpainted`: "?" shows a cell that no frame drew.
  TerminalEmulator(int rows, int columns, std::string_view unpainted = " ",
                   TerminalProfile profile = {});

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
  // The rows that scroll, from the top, counted from 1: every row unless a
  // scroll region is set.
  int scrollTop() const { return scrollTop_; }
  int scrollBottom() const { return scrollBottom_; }
  bool lenient() const { return lenient_; }
  // False in the middle of a sequence or a character, as when output ends
  // where it should not.
  bool betweenSequences() const { return state_ == State::kGround; }
  // The parameters of the last SGR sequence.
  const std::string& lastSgr() const { return lastSgr_; }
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
  // A whole CSI sequence, by its final byte, one function each.
  void Dispatch(char final);
  void CursorPosition();
  void RelativeMove(char final);
  void RowOrColumnMove(char final);
  void EraseInDisplay();
  void EraseInLine();
  void EraseCharacters();
  void SetScrollRegion();
  void ScrollUpSequence();
  void CursorMode(char final);
  // False, with a fault, when `count` parameters do not parse.
  bool Parameters(std::size_t count, int otherwise, int (&values)[2]);
  void MoveCursor(int row, int column);
  bool OffMargin(std::string_view what);
  bool Has(bool capability, std::string_view name);
  void SelectGraphicRendition();
  void Print(const std::string& glyph);
  void LineFeed();
  void ScrollUp(int lines);
  void Erase(int row, int fromColumn, int toColumn);
  void EraseDisplay();
  TerminalCell ErasedCell() const;
  void Fault(std::string what);
  TerminalCell& Cell(int row, int column) {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + (column - 1))];
  }

  int rows_;
  int columns_;
  TerminalProfile profile_;
  int scrollTop_ = 1;
  int scrollBottom_;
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

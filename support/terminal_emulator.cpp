/*
 * Interprets a program's output byte by byte into a grid of coloured cells and notes whatever
 * falls outside the narrow set of controls it accepts. Feed hands each byte to the handler for
 * state_; a finished CSI sequence goes through Dispatch to its own method, and a finished
 * character goes to Print. The state lives in members, so output may be split between Feed calls
 * at any byte. Resize turns lenient_ on, which silences the margin and range checks until the
 * whole display is erased.
 */
#include "support/terminal_emulator.hpp"

#include <algorithm>
#include <charconv>

#include "support/utf8.hpp"

namespace zl::support {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
// Bounds parameters_; the byte after the 64th has to be the final one, or the sequence counts as
// broken.
constexpr std::size_t kLongestSequence = 64;
// The earliest faults are kept and later ones dropped, so one early mistake cannot fill memory
// with its consequences.
constexpr std::size_t kFaultsKept = 8;

// The number in `text`, or `otherwise` when it is empty; -1 when it is no
// number at all.
int NumberOr(std::string_view text, int otherwise) {
  if (text.empty()) {
    return otherwise;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so without the end check "12x" would
  // pass as 12. Overflow and negative numbers give -1 too.
  if (error != std::errc{} || end != text.data() + text.size() || value < 0) {
    return -1;
  }
  return value;
}

std::string Printable(std::uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  if (byte >= 0x20 && byte < 0x7F) {
    return std::string(1, static_cast<char>(byte));
  }
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

}  // namespace

// Each cell starts as `unpainted`, so with a text other than a space a test can tell cells never
// written from cells erased.
TerminalEmulator::TerminalEmulator(int rows, int columns, std::string_view unpainted,
                                   TerminalProfile profile)
    : rows_(rows),
      columns_(columns),
      profile_(profile),
      scrollBottom_(rows),
      cells_(static_cast<std::size_t>(rows * columns), TerminalCell{std::string(unpainted), {}}) {}

// Keeps the overlapping top left part of the picture and resets the scroll region to the whole new
// display. Output already on its way may still be meant for the old size, hence lenient_.
void TerminalEmulator::Resize(int rows, int columns) {
  std::vector<TerminalCell> resized(static_cast<std::size_t>(rows * columns));
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      // The target index uses the new width while At and the loop bounds work on the old grid, so
      // rows_ and columns_ may change only after the copy. Going from 80 to 100 columns, row 2
      // column 1 moves from index 80 to 100.
      resized[static_cast<std::size_t>((row - 1) * columns + (column - 1))] = At(row, column);
    }
  }
  cells_ = std::move(resized);
  rows_ = rows;
  columns_ = columns;
  row_ = std::min(row_, rows_);
  column_ = std::min(column_, columns_);
  pendingWrap_ = false;
  scrollTop_ = 1;
  scrollBottom_ = rows_;
  lenient_ = true;
}

std::string TerminalEmulator::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    text += At(row, column).glyph;
  }
  return text;
}

void TerminalEmulator::Fault(std::string what) {
  if (faults_.size() < kFaultsKept) {
    // offset_ counts from 0 over all Feed calls and is raised only after a byte is handled, so it
    // names the byte that completed the faulty output.
    faults_.push_back("output byte " + std::to_string(offset_) + ": " + std::move(what));
  }
}

void TerminalEmulator::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<std::uint8_t>(c);
    switch (state_) {
      case State::kGround:
        Ground(byte);
        break;
      case State::kEscape:
        Escape(byte);
        break;
      case State::kCsi:
        Csi(byte);
        break;
      case State::kUtf8:
        Utf8(byte);
        break;
    }
    ++offset_;
  }
}

void TerminalEmulator::Ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == '\r') {
    column_ = 1;
    pendingWrap_ = false;
  } else if (byte == '\n') {
    // LineFeed leaves the column alone, so a bare line feed in mid-line would start the next text
    // in that column.
    if (column_ != 1 && !lenient_) {
      Fault("line feed off column 1");
    }
    LineFeed();
  } else if (byte == '\b') {
    if (OffMargin("backspace")) {
      column_ = std::max(column_ - 1, 1);
    }
  } else if (byte < 0x20 || byte == 0x7F) {
    Fault("control byte " + Printable(byte));
  } else if (byte < 0x80) {
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and those above 0xF4 lie beyond
    // U+10FFFF; 0x80 to 0xBF only continue a character.
    Print(std::string(1, static_cast<char>(byte)));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.assign(1, static_cast<char>(byte));
    utf8Length_ = Utf8Length(byte);
    state_ = State::kUtf8;
  } else {
    Fault("byte " + Printable(byte) + " cannot start a UTF-8 character");
  }
}

void TerminalEmulator::Escape(std::uint8_t byte) {
  if (byte == '[') {
    parameters_.clear();
    state_ = State::kCsi;
  } else {
    Fault("ESC followed by " + Printable(byte) + ": only CSI sequences are expected");
    // The byte after ESC is used up: ESC A leaves no A on the screen.
    state_ = State::kGround;
  }
}

void TerminalEmulator::Csi(std::uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    // Handlers read parameters_ themselves; it stays intact until the next ESC [ clears it.
    Dispatch(static_cast<char>(byte));
  } else if (byte >= 0x20 && byte <= 0x3F && parameters_.size() < kLongestSequence) {
    parameters_ += static_cast<char>(byte);
  } else {
    // Reached by a control or non-ASCII byte, or by too many parameter bytes. The byte is dropped,
    // even if it is an ESC.
    Fault("broken CSI sequence at " + Printable(byte));
    state_ = State::kGround;
  }
}

void TerminalEmulator::Utf8(std::uint8_t byte) {
  if ((byte & 0xC0U) != 0x80U) {
    Fault("UTF-8 character cut short");
    state_ = State::kGround;
    // The interrupting byte is no part of the character, so it is handled afresh: after a cut-off
    // 0xE2, an A is still printed and an ESC still starts a sequence.
    Ground(byte);
    return;
  }
  utf8_ += static_cast<char>(byte);
  if (utf8_.size() < utf8Length_) {
    return;
  }
  state_ = State::kGround;
  const std::optional<Utf8Character> character = DecodeUtf8(utf8_);
  if (!character) {
    Fault("malformed UTF-8");
    return;
  }
  // The bytes C2 9B are well-formed UTF-8 for U+009B, which some terminals obey as CSI, so such
  // characters never reach the grid.
  if (character->codePoint < 0xA0) {
    Fault("a C1 control character as text");
    return;
  }
  Print(utf8_);
}

// Splits parameters_ at semicolons into `count` numbers, at most two, with `otherwise` for missing
// or empty ones: for two with default 1, "7" gives 7 and 1, and ";5" gives 1 and 5. A 0 passes
// unchanged, so callers that need at least 1 raise it. After false the values are not usable.
bool TerminalEmulator::Parameters(std::size_t count, int otherwise, int (&values)[2]) {
  std::string_view rest = parameters_;
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t semicolon = rest.find(';');
    values[i] = NumberOr(rest.substr(0, semicolon), otherwise);
    if (values[i] < 0) {
      break;
    }
    rest = semicolon == std::string_view::npos ? std::string_view{} : rest.substr(semicolon + 1);
    // Even a trailing semicolon counts as one parameter too many: "1;2;" is refused where two are
    // taken.
    if (i + 1 == count && semicolon != std::string_view::npos) {
      values[i] = -1;  // more parameters than the sequence takes
    }
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (values[i] < 0) {
      Fault("CSI \"" + parameters_ + "\": parameters that do not parse");
      return false;
    }
  }
  return true;
}

// Each absolute or relative move ends here. Targets off the display are counted apart from the
// faults, and the first is kept for the report, as row,column on columns x rows: "to 30,1 on
// 80x24".
void TerminalEmulator::MoveCursor(int row, int column) {
  if ((row < 1 || row > rows_ || column < 1 || column > columns_) && !lenient_) {
    ++clampedMoves_;
    if (firstClampedMove_.empty()) {
      firstClampedMove_ = "to " + std::to_string(row) + "," + std::to_string(column) + " on " +
                          std::to_string(columns_) + "x" + std::to_string(rows_);
    }
  }
  row_ = std::clamp(row, 1, rows_);
  column_ = std::clamp(column, 1, columns_);
  pendingWrap_ = false;
}

// After the last column is written, column_ still names that column though the next character
// belongs on the next row. Terminals disagree on what a relative action does then, so the caller
// skips it when this returns false.
bool TerminalEmulator::OffMargin(std::string_view what) {
  if (pendingWrap_ && !lenient_) {
    Fault(std::string(what) + " at the right margin");
    return false;
  }
  return true;
}

// Callers test this first and do nothing when it is false, as a terminal without the sequence
// would change nothing.
bool TerminalEmulator::Has(bool capability, std::string_view name) {
  if (!capability) {
    Fault(std::string(name) + ", which this terminal type does not have");
  }
  return capability;
}

// Only the final byte picks the handler. A private marker such as '?' stays in parameters_, where
// everything but CursorMode reports it as a fault.
void TerminalEmulator::Dispatch(char final) {
  switch (final) {
    case 'H':
      return CursorPosition();
    case 'A':
    case 'B':
    case 'C':
    case 'D':
      return RelativeMove(final);
    case 'd':
    case 'G':
      return RowOrColumnMove(final);
    case 'J':
      return EraseInDisplay();
    case 'K':
      return EraseInLine();
    case 'X':
      return EraseCharacters();
    case 'r':
      return SetScrollRegion();
    case 'S':
      return ScrollUpSequence();
    case 'm':
      return SelectGraphicRendition();
    case 'h':
    case 'l':
      return CursorMode(final);
    default:
      Fault(std::string("unexpected CSI sequence \"") + parameters_ + final + "\"");
      return;
  }
}

// CUP: a parameter of 0 stands for 1, as terminals take it.
void TerminalEmulator::CursorPosition() {
  int values[2] = {0, 0};
  if (Parameters(2, 1, values)) {
    if (values[0] == 0 || values[1] == 0) {
      values[0] = std::max(values[0], 1);
      values[1] = std::max(values[1], 1);
    }
    MoveCursor(values[0], values[1]);
  }
}

// CUU, CUD, CUF, CUB.
void TerminalEmulator::RelativeMove(char final) {
  int values[2] = {0, 0};
  if (Parameters(1, 1, values) && OffMargin(std::string("CSI ") + final)) {
    const int count = std::max(values[0], 1);
    const int rowStep = final == 'A' ? -count : final == 'B' ? count : 0;
    const int columnStep = final == 'D' ? -count : final == 'C' ? count : 0;
    // On 24 rows, CSI 30 B from row 1 asks for row 31 and ends on 24, counted as a clamped move
    // unless lenient_ is on.
    MoveCursor(row_ + rowStep, column_ + columnStep);
  }
}

// VPA, CHA.
void TerminalEmulator::RowOrColumnMove(char final) {
  int values[2] = {0, 0};
  if (Has(profile_.rowAndColumnMoves, final == 'd' ? "VPA" : "CHA") && Parameters(1, 1, values)) {
    const int to = std::max(values[0], 1);
    MoveCursor(final == 'd' ? to : row_, final == 'd' ? column_ : to);
  }
}

// ED: the whole display, or from the cursor to its end.
void TerminalEmulator::EraseInDisplay() {
  // Covers every cell wherever the cursor is, so it needs no margin check. Only this form counts
  // as a clear and ends the lenient period; erasing from the home position does not.
  if (parameters_ == "2") {
    EraseDisplay();
  } else if ((parameters_.empty() || parameters_ == "0") && OffMargin("ED")) {
    Erase(row_, column_, columns_);
    for (int row = row_ + 1; row <= rows_; ++row) {
      Erase(row, 1, columns_);
    }
  } else {
    Fault("erase in display with parameters \"" + parameters_ + "\"");
  }
}

// EL, from the cursor to the end of the line.
void TerminalEmulator::EraseInLine() {
  if (parameters_.empty() || parameters_ == "0") {
    if (OffMargin("EL")) {
      Erase(row_, column_, columns_);
    }
  } else {
    Fault("erase in line with parameters \"" + parameters_ + "\"");
  }
}

// ECH.
void TerminalEmulator::EraseCharacters() {
  int values[2] = {0, 0};
  if (Has(profile_.eraseCharacters, "ECH") && Parameters(1, 1, values) && OffMargin("ECH")) {
    // The cursor stays put, and the range stops at the edge: 5 characters from column 78 of 80
    // would reach 82 and end at 80.
    Erase(row_, column_, std::min(columns_, column_ + std::max(values[0], 1) - 1));
  }
}

// DECSTBM; without parameters, the whole display.
void TerminalEmulator::SetScrollRegion() {
  int values[2] = {1, rows_};
  if (!parameters_.empty() && !Parameters(2, 1, values)) {
    return;
  }
  if (lenient_) {
    values[1] = std::min(values[1], rows_);  // meant for the size before a resize
  }
  // A region needs at least two rows; a refused one leaves the old region and the cursor as they
  // were.
  if (values[0] < 1 || values[0] >= values[1] || values[1] > rows_) {
    Fault("scroll region \"" + parameters_ + "\"");
    return;
  }
  scrollTop_ = values[0];
  scrollBottom_ = values[1];
  // DECSTBM also sends the cursor home, so the program has to position it again before writing.
  MoveCursor(1, 1);
}

// SU.
void TerminalEmulator::ScrollUpSequence() {
  int values[2] = {0, 0};
  if (Has(profile_.scrollUp, "SU") && Parameters(1, 1, values)) {
    ScrollUp(std::max(values[0], 1));
  }
}

// The one mode the program may set: the cursor shown (h) or hidden (l).
void TerminalEmulator::CursorMode(char final) {
  if (parameters_ != "?25") {
    Fault(std::string("mode sequence \"") + parameters_ + final + "\"");
    return;
  }
  cursorVisible_ = final == 'h';
}

// Applies the parameters from left to right, so "0;5;31" resets, then adds blink and a foreground.
// An empty parameter is 0: CSI m resets, and so does the end of "31;". An unknown value is
// reported but the ones after it still count.
void TerminalEmulator::SelectGraphicRendition() {
  lastSgr_ = parameters_;
  std::string_view rest = parameters_;
  for (;;) {
    const std::size_t semicolon = rest.find(';');
    const int value = NumberOr(rest.substr(0, semicolon), 0);
    if (value == 0) {
      colours_ = Colours{};
    } else if (value == 5) {
      colours_.blink = true;
    } else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) {
      colours_.foreground = value;
    } else if (value >= 40 && value <= 47) {
      // Bright colours are taken for the foreground only; 100 to 107 end up as faults.
      colours_.background = value;
    } else {
      Fault("SGR parameters \"" + parameters_ + "\"");
    }
    if (semicolon == std::string_view::npos) {
      break;
    }
    rest.remove_prefix(semicolon + 1);
  }
}

// Every glyph fills exactly one cell. In the last column the cursor stays and pendingWrap_ is set,
// so filling the bottom right cell does not scroll until something more is printed.
void TerminalEmulator::Print(const std::string& glyph) {
  if (pendingWrap_) {
    // Terminals differ here (some wrap, some overwrite the last cell); the
    // program must position the cursor afresh after the last column.
    if (!lenient_) {
      Fault("text printed at the right margin");
    }
    column_ = 1;
    LineFeed();
  }
  TerminalCell& cell = Cell(row_, column_);
  cell.glyph = glyph;
  cell.colours = colours_;
  if (column_ == columns_) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

// With back colour erase the blank takes the current colours, otherwise the defaults, so the same
// erase looks different after an unreset background.
TerminalCell TerminalEmulator::ErasedCell() const {
  return TerminalCell{" ", profile_.backColourErase ? colours_ : Colours{}};
}

// Scrolls only from the last row of the region. Below the region the cursor steps down to the last
// row of the display and stays there.
void TerminalEmulator::LineFeed() {
  pendingWrap_ = false;
  if (row_ == scrollBottom_) {
    ScrollUp(1);
  } else if (row_ < rows_) {
    ++row_;
  }
}

void TerminalEmulator::ScrollUp(int lines) {
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  const auto top = cells_.begin() + (scrollTop_ - 1) * width;
  const auto bottom = cells_.begin() + scrollBottom_ * width;
  // Capped at the size of the region, so a larger count blanks it without touching rows outside.
  const std::ptrdiff_t moved = std::min<std::ptrdiff_t>(lines * width, bottom - top);
  // The target lies before the source, so a forward move is right for the overlap. Scrolling rows
  // 1 to 24 by one copies 2 to 24 over 1 to 23, and the fill blanks 24.
  std::move(top + moved, bottom, top);
  std::fill(bottom - moved, bottom, ErasedCell());
}

void TerminalEmulator::Erase(int row, int fromColumn, int toColumn) {
  for (int column = fromColumn; column <= toColumn; ++column) {
    Cell(row, column) = ErasedCell();
  }
}

void TerminalEmulator::EraseDisplay() {
  std::fill(cells_.begin(), cells_.end(), ErasedCell());
  ++clears_;
  // From here the program paints for the current size, so strict checks apply again.
  lenient_ = false;
}

}  // namespace zl::support

/*
 * Interprets a byte stream as a terminal would and keeps the resulting grid of cells, cursor and
 * colours. Feed runs a state machine one byte at a time, and the state lasts between calls, so a
 * sequence or character may be split across them. Complete characters go to Print and complete CSI
 * sequences to Dispatch. Only a small set of sequences is accepted; others are recorded as faults
 * and parsing goes on. After a resize, margin and cursor range checks are relaxed until the next
 * full erase.
 */
#include "screen_emulator.hpp"

#include <algorithm>
#include <charconv>

namespace stress {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 64;
constexpr std::size_t kFaultsKept = 8;

bool IsContinuation(std::uint8_t byte) {
  return byte >= 0x80 && byte <= 0xBF;
}

// The number in `text`, or `otherwise` when it is empty; -1 when it is no
// number at all.
int NumberOr(std::string_view text, int otherwise) {
  if (text.empty()) {
    return otherwise;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits: "12a" stops early, "-3" is negative and a value too big for int
  // gives an error, so all three return -1.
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
  // Two hex digits, high half first: 0x1B becomes \x1B.
  return std::string("\\x") + kHex[byte >> 4] + kHex[byte & 0xF];
}

}  // namespace

ScreenEmulator::ScreenEmulator(int rows, int columns)
    : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns)) {}

void ScreenEmulator::Resize(int rows, int columns) {
  std::vector<TerminalCell> resized(static_cast<std::size_t>(rows * columns));
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      // The index uses the new width: when resizing to 40 columns, row 2 column 1 goes to index
      // 40. rows_ and columns_ change only after the copy, as the loops still need the old size.
      resized[static_cast<std::size_t>((row - 1) * columns + (column - 1))] = At(row, column);
    }
  }
  cells_ = std::move(resized);
  rows_ = rows;
  columns_ = columns;
  row_ = std::min(row_, rows_);
  column_ = std::min(column_, columns_);
  pendingWrap_ = false;
  // The program may still be writing for the old size, so out-of-range moves and margin prints are
  // tolerated until it clears the screen.
  lenient_ = true;
}

std::string ScreenEmulator::RowText(int row) const {
  std::string text;
  for (int column = 1; column <= columns_; ++column) {
    text += At(row, column).glyph;
  }
  return text;
}

void ScreenEmulator::Fault(std::string what) {
  // Keeps the earliest faults and drops later ones, so a full list may stand for more than eight.
  if (faults_.size() < kFaultsKept) {
    faults_.push_back("output byte " + std::to_string(offset_) + ": " + std::move(what));
  }
}

void ScreenEmulator::Feed(std::string_view bytes) {
  for (const char c : bytes) {
    // char may be signed, and the range checks on bytes from 0x80 up need an unsigned value.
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
    // Moves on after the byte is handled, so a fault names the byte that exposed it.
    ++offset_;
  }
}

void ScreenEmulator::Ground(std::uint8_t byte) {
  if (byte == kEsc) {
    state_ = State::kEscape;
  } else if (byte == '\r') {
    column_ = 1;
    pendingWrap_ = false;
  } else if (byte == '\n') {
    // The column stays as it is; only a carriage return goes back to column 1.
    LineFeed();
  } else if (byte < 0x20 || byte == 0x7F) {
    Fault("control byte " + Printable(byte));
  } else if (byte < 0x80) {
    Print(std::string(1, static_cast<char>(byte)));
  } else if (byte >= 0xC2 && byte <= 0xF4) {
    utf8_.assign(1, static_cast<char>(byte));
    // The lead byte gives the total length: 0xE2 lies from 0xE0 up to 0xEF, so 3.
    utf8Length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
    state_ = State::kUtf8;
  } else {
    Fault("byte " + Printable(byte) + " cannot start a UTF-8 character");
  }
}

void ScreenEmulator::Escape(std::uint8_t byte) {
  if (byte == '[') {
    parameters_.clear();
    state_ = State::kCsi;
  } else {
    Fault("ESC followed by " + Printable(byte) + ": only CSI sequences are expected");
    state_ = State::kGround;
  }
}

void ScreenEmulator::Csi(std::uint8_t byte) {
  if (byte >= 0x40 && byte <= 0x7E) {
    state_ = State::kGround;
    Dispatch(static_cast<char>(byte));
  } else if (byte >= 0x20 && byte <= 0x3F && parameters_.size() < kLongestSequence) {
    parameters_ += static_cast<char>(byte);
  } else {
    Fault("broken CSI sequence at " + Printable(byte));
    state_ = State::kGround;
  }
}

void ScreenEmulator::Utf8(std::uint8_t byte) {
  if (!IsContinuation(byte)) {
    Fault("UTF-8 character cut short");
    state_ = State::kGround;
    // The byte that broke the character is not part of it and may be an ESC or a letter, so it is
    // handled afresh.
    Ground(byte);
    return;
  }
  utf8_ += static_cast<char>(byte);
  if (utf8_.size() < utf8Length_) {
    return;
  }
  state_ = State::kGround;
  // The mask drops the length bits of the lead byte, and each later byte adds six bits. For E2 94
  // 80, 0x7F >> 3 is 0x0F, giving 2, then 0x94, then 0x2500.
  char32_t codePoint = static_cast<std::uint8_t>(utf8_[0]) & (0x7FU >> utf8Length_);
  for (std::size_t i = 1; i < utf8_.size(); ++i) {
    codePoint = (codePoint << 6) | (static_cast<std::uint8_t>(utf8_[i]) & 0x3FU);
  }
  // Indexed by length: the smallest code point that needs that many bytes. E0 80 80 decodes to 0,
  // below 0x800, and is refused as overlong.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kShortest[utf8Length_] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    Fault("malformed UTF-8");
    return;
  }
  if (codePoint < 0xA0) {
    Fault("a C1 control character as text");
    return;
  }
  Print(utf8_);
}

void ScreenEmulator::Dispatch(char final) {
  const std::string_view parameters = parameters_;
  switch (final) {
    case 'H': {
      const std::size_t semicolon = parameters.find(';');
      // Missing numbers count as 1: "H" alone goes to 1,1 and ";7H" to row 1, column 7. Without a
      // semicolon, substr takes the whole text.
      const int row = NumberOr(parameters.substr(0, semicolon), 1);
      const int column =
          semicolon == std::string_view::npos ? 1 : NumberOr(parameters.substr(semicolon + 1), 1);
      if (row < 0 || column < 0) {
        Fault("cursor position with parameters \"" + parameters_ + "\"");
        return;
      }
      // Moves past the edge are counted rather than faulted, and the first is kept as text, such
      // as "30;1H on 80x25". The cursor is clamped either way.
      if ((row > rows_ || column > columns_) && !lenient_) {
        ++clampedMoves_;
        if (firstClampedMove_.empty()) {
          firstClampedMove_ =
              parameters_ + "H on " + std::to_string(columns_) + "x" + std::to_string(rows_);
        }
      }
      row_ = std::clamp(row, 1, rows_);
      column_ = std::clamp(column, 1, columns_);
      pendingWrap_ = false;
      return;
    }
    case 'J':
      if (parameters != "2") {
        Fault("erase in display with parameters \"" + parameters_ + "\"");
        return;
      }
      EraseDisplay();
      return;
    case 'm':
      SelectGraphicRendition();
      return;
    case 'h':
    case 'l':
      if (parameters != "?25") {
        Fault(std::string("mode sequence \"") + parameters_ + final + "\"");
        return;
      }
      cursorVisible_ = final == 'h';
      return;
    default:
      Fault(std::string("unexpected CSI sequence \"") + parameters_ + final + "\"");
      return;
  }
}

void ScreenEmulator::SelectGraphicRendition() {
  lastSgr_ = parameters_;
  std::string_view rest = parameters_;
  for (;;) {
    const std::size_t semicolon = rest.find(';');
    // An empty parameter means 0, so a bare "m" resets the colours. "0;5;33" resets, then sets
    // blink, then foreground 33; an unknown value is a fault, but the ones after it still apply.
    const int value = NumberOr(rest.substr(0, semicolon), 0);
    if (value == 0) {
      colours_ = Colours{};
    } else if (value == 5) {
      colours_.blink = true;
    } else if ((value >= 30 && value <= 37) || (value >= 90 && value <= 97)) {
      colours_.foreground = value;
    } else if (value >= 40 && value <= 47) {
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

void ScreenEmulator::Print(const std::string& glyph) {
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
  // A glyph in the last column leaves the cursor there and only marks the wrap. On 80 columns the
  // 80th glyph does not scroll, even on the bottom row; an 81st would wrap first.
  if (column_ == columns_) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void ScreenEmulator::LineFeed() {
  pendingWrap_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  // On the bottom row everything moves up one row instead. With 80x25, cells 80 to 1999 move to 0
  // to 1919, and the last 80 become blanks in the current colours.
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  std::move(cells_.begin() + width, cells_.end(), cells_.begin());
  std::fill(cells_.end() - width, cells_.end(), TerminalCell{" ", colours_});
}

void ScreenEmulator::EraseDisplay() {
  // The cursor and a pending wrap are left alone; only the cells change, taking the current
  // colours.
  std::fill(cells_.begin(), cells_.end(), TerminalCell{" ", colours_});
  ++clears_;
  lenient_ = false;
}

}  // namespace stress

#include "support/terminal_emulator.hpp"

#include <algorithm>
#include <charconv>

#include "support/utf8.hpp"

namespace zl::support {
namespace {

constexpr std::uint8_t kEsc = 0x1B;
constexpr std::size_t kLongestSequence = 64;
constexpr std::size_t kFaultsKept = 8;

// The number in `text`, or `otherwise` when it is empty; -1 when it is no
// number at all.
int NumberOr(std::string_view text, int otherwise) {
  if (text.empty()) {
    return otherwise;
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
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

TerminalEmulator::TerminalEmulator(int rows, int columns, std::string_view unpainted)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), TerminalCell{std::string(unpainted), {}}) {}

void TerminalEmulator::Resize(int rows, int columns) {
  std::vector<TerminalCell> resized(static_cast<std::size_t>(rows * columns));
  for (int row = 1; row <= std::min(rows, rows_); ++row) {
    for (int column = 1; column <= std::min(columns, columns_); ++column) {
      resized[static_cast<std::size_t>((row - 1) * columns + (column - 1))] = At(row, column);
    }
  }
  cells_ = std::move(resized);
  rows_ = rows;
  columns_ = columns;
  row_ = std::min(row_, rows_);
  column_ = std::min(column_, columns_);
  pendingWrap_ = false;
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
    LineFeed();
  } else if (byte < 0x20 || byte == 0x7F) {
    Fault("control byte " + Printable(byte));
  } else if (byte < 0x80) {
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
    state_ = State::kGround;
  }
}

void TerminalEmulator::Csi(std::uint8_t byte) {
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

void TerminalEmulator::Utf8(std::uint8_t byte) {
  if ((byte & 0xC0U) != 0x80U) {
    Fault("UTF-8 character cut short");
    state_ = State::kGround;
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
  if (character->codePoint < 0xA0) {
    Fault("a C1 control character as text");
    return;
  }
  Print(utf8_);
}

void TerminalEmulator::Dispatch(char final) {
  const std::string_view parameters = parameters_;
  switch (final) {
    case 'H': {
      const std::size_t semicolon = parameters.find(';');
      const int row = NumberOr(parameters.substr(0, semicolon), 1);
      const int column =
          semicolon == std::string_view::npos ? 1 : NumberOr(parameters.substr(semicolon + 1), 1);
      if (row < 0 || column < 0) {
        Fault("cursor position with parameters \"" + parameters_ + "\"");
        return;
      }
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

void TerminalEmulator::LineFeed() {
  pendingWrap_ = false;
  if (row_ < rows_) {
    ++row_;
    return;
  }
  const auto width = static_cast<std::ptrdiff_t>(columns_);
  std::move(cells_.begin() + width, cells_.end(), cells_.begin());
  std::fill(cells_.end() - width, cells_.end(), TerminalCell{" ", colours_});
}

void TerminalEmulator::EraseDisplay() {
  std::fill(cells_.begin(), cells_.end(), TerminalCell{" ", colours_});
  ++clears_;
  lenient_ = false;
}

}  // namespace zl::support

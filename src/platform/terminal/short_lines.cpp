#include "platform/terminal/short_lines.hpp"

#include <algorithm>
#include <charconv>
#include <vector>

#include "platform/terminal/escape_sequences.hpp"

namespace zl {
namespace {

// The home move that ends a line before its LF.
constexpr std::string_view kLineEnd = escape::kCursorHome;

bool IsFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

// The length of the element at the start of `bytes`: a whole control
// sequence, one control character, or one UTF-8 character.
std::size_t ElementLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0x1b && bytes.size() > 1 && bytes[1] == '[') {
    std::size_t end = 2;
    while (end < bytes.size() && !IsFinalByte(bytes[end])) {
      ++end;
    }
    return std::min(end + 1, bytes.size());
  }
  if (lead < 0xc0) {
    return 1;
  }
  std::size_t end = 1;
  while (end < bytes.size() && (static_cast<unsigned char>(bytes[end]) & 0xc0) == 0x80) {
    ++end;
  }
  return end;
}

// What the console counts: one cell per character.
int Cells(std::string_view element) {
  const auto lead = static_cast<unsigned char>(element[0]);
  return lead >= 0x80 ? 1 : static_cast<int>(element.size());
}

// A control sequence's numeric parameters, an empty one as 0.
std::vector<int> Parameters(std::string_view sequence) {
  std::vector<int> parameters;
  std::string_view rest = sequence.substr(2, sequence.size() - 3);
  if (rest.starts_with('?')) {
    return parameters;
  }
  while (true) {
    const std::size_t semicolon = rest.find(';');
    const std::string_view field = rest.substr(0, semicolon);
    int value = 0;
    std::from_chars(field.data(), field.data() + field.size(), value);
    parameters.push_back(value);
    if (semicolon == std::string_view::npos) {
      return parameters;
    }
    rest.remove_prefix(semicolon + 1);
  }
}

int Parameter(const std::vector<int>& parameters, std::size_t index) {
  const int value = index < parameters.size() ? parameters[index] : 0;
  return value == 0 ? 1 : value;
}

}  // namespace

std::string ShortLines::Rewrite(std::string_view frame) {
  std::string out;
  while (!frame.empty()) {
    const std::size_t length = ElementLength(frame);
    const std::string_view element = frame.substr(0, length);
    frame.remove_prefix(length);
    if (element == "\r") {
      Append(escape::ColumnPosition(1), out);
    } else if (element == "\b") {
      Append(escape::CursorBack(1), out);
    } else {
      Append(element, out);
    }
  }
  if (endsBlank_ && cursor_.row != 0) {
    // A blank end would be erased by the console instead of drawn.
    Append(CursorBack(), out);
  }
  return out;
}

std::string ShortLines::OnFreshLine(std::string_view leave) {
  std::string bytes(kLineEnd);
  bytes += '\n';
  bytes += leave;
  return bytes;
}

void ShortLines::Append(std::string_view element, std::string& out) {
  if (element == "\n") {
    // The console's own line end: it starts a line, as this one does.
    if (endsBlank_ && cursor_.row != 0) {
      Append(CursorBack(), out);
    }
    out += element;
    cells_ = 0;
    endsBlank_ = false;
    Track(element);
    return;
  }
  const int cells = Cells(element);
  const int room = width_ - 1 - static_cast<int>(kLineEnd.size());
  if (cells_ < 0 || cells_ + cells > room) {
    BreakLine(out);
  }
  out += element;
  cells_ += cells;
  endsBlank_ = element == " ";
  Track(element);
}

std::string ShortLines::CursorBack() const {
  // Past the last column the cursor stays on it.
  return escape::CursorPosition(cursor_.row, std::min(cursor_.column, width_));
}

void ShortLines::BreakLine(std::string& out) {
  out += kLineEnd;
  out += '\n';
  cells_ = 0;
  endsBlank_ = false;
  if (cursor_.row != 0) {
    const std::string back = CursorBack();
    out += back;
    cells_ = static_cast<int>(back.size());
  }
}

void ShortLines::Track(std::string_view element) {
  if (element == "\n") {
    cursor_.row += cursor_.row != 0 ? 1 : 0;
    return;
  }
  if (!element.starts_with("\x1b[")) {
    // A character: the cursor one on.
    cursor_.column += cursor_.row != 0 ? 1 : 0;
    return;
  }
  const std::vector<int> parameters = Parameters(element);
  const bool known = cursor_.row != 0;
  switch (element.back()) {
    case 'H':
      cursor_ = {Parameter(parameters, 0), Parameter(parameters, 1)};
      break;
    case 'r':
      cursor_ = {1, 1};
      break;
    case 'd':
      cursor_.row = known ? Parameter(parameters, 0) : 0;
      break;
    case 'G':
      cursor_.column = known ? Parameter(parameters, 0) : 0;
      break;
    case 'A':
      cursor_.row = known ? std::max(1, cursor_.row - Parameter(parameters, 0)) : 0;
      break;
    case 'B':
      cursor_.row = known ? cursor_.row + Parameter(parameters, 0) : 0;
      break;
    case 'C':
      cursor_.column = known ? cursor_.column + Parameter(parameters, 0) : 0;
      break;
    case 'D':
      cursor_.column = known ? std::max(1, cursor_.column - Parameter(parameters, 0)) : 0;
      break;
    case 'J':
    case 'K':
    case 'X':
    case 'S':
    case 'm':
    case 'h':
    case 'l':
      break;  // the cursor stays
    default:
      cursor_ = {};
  }
  if (cursor_.row == 0) {
    cursor_ = {};
  }
}

}  // namespace zl

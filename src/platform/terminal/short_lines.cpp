/*
 * Cuts a frame into elements (a control sequence, a control character or a character), refuses
 * those it cannot carry over, and copies the rest while counting the console's cells and following
 * the terminal's cursor. Each accepted element goes through Append, which breaks the line first
 * when the element would not fit and then lets Track move the modelled cursor. A broken line is
 * resumed from that cursor, so elements have to be tracked in the order they are written. Row 0
 * means that its place is unknown.
 */
#include "platform/terminal/short_lines.hpp"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/terminal/escape_sequences.hpp"

namespace zl {
namespace {

// The home move that ends a line before its LF.
constexpr std::string_view kLineEnd = escape::kCursorHome;

bool IsFinalByte(char byte) {
  return byte >= 0x40 && byte <= 0x7e;
}

[[noreturn]] void Refuse(std::string_view what) {
  throw std::logic_error("a frame that a console keeping sequences in cells would show changed: " +
                         std::string(what));
}

// The length of the element at the start of `bytes`: a whole control
// sequence, an escape and the byte after it, one control character, or
// one UTF-8 character.
std::size_t ElementLength(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead == 0x1b && bytes.size() > 1 && bytes[1] == '[') {
    std::size_t end = 2;
    while (end < bytes.size() && !IsFinalByte(bytes[end])) {
      ++end;
    }
    return std::min(end + 1, bytes.size());
  }
  if (lead == 0x1b) {
    return std::min<std::size_t>(2, bytes.size());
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
  // The console keeps a sequence byte by byte, so ESC [ 1 2 ; 5 H takes 7 cells, while a character
  // of several bytes takes 1.
  const auto lead = static_cast<unsigned char>(element[0]);
  return lead >= 0x80 ? 1 : static_cast<int>(element.size());
}

char32_t CodePoint(std::string_view character) {
  const auto lead = static_cast<unsigned char>(character[0]);
  if (lead < 0x80) {
    return lead;
  }
  const std::size_t length = character.size();
  // The lead byte gives the top bits and each further byte six more: E2 94 80 goes 0x2, 0x94,
  // 0x2500.
  char32_t point = lead & (length == 2 ? 0x1f : length == 3 ? 0x0f : 0x07);
  for (const char byte : character.substr(1)) {
    point = (point << 6) | (static_cast<unsigned char>(byte) & 0x3f);
  }
  return point;
}

// Characters a terminal shows in two columns or none (East Asian wide
// ranges, emoji, combining marks), which the console counts as one cell.
bool TakesOtherThanOneColumn(char32_t point) {
  struct Range {
    char32_t first;
    char32_t last;
  };
  static constexpr Range kRanges[] = {
      {0x0300, 0x036f}, {0x1100, 0x115f},   {0x200b, 0x200f},  {0x20d0, 0x20ff}, {0x2e80, 0xa4cf},
      {0xac00, 0xd7a3}, {0xf900, 0xfaff},   {0xfe00, 0xfe0f},  {0xfe20, 0xfe6f}, {0xff00, 0xff60},
      {0xffe0, 0xffe6}, {0x1f300, 0x1faff}, {0x20000, 0x3fffd}};
  return std::any_of(std::begin(kRanges), std::end(kRanges), [point](const Range& range) {
    return point >= range.first && point <= range.last;
  });
}

bool IsSequence(std::string_view element) {
  return element.starts_with("\x1b[");
}

// Whether the element's effect depends on where the cursor is.
bool DependsOnTheCursor(std::string_view element) {
  if (!IsSequence(element)) {
    return true;  // a glyph, CR, LF, BS
  }
  // H and r set the place themselves and the others here leave it alone; a J depends on the cursor
  // unless it erases the whole screen.
  switch (element.back()) {
    case 'H':
    case 'r':
    case 'm':
    case 'h':
    case 'l':
    case 'S':
      return false;
    case 'J':
      return element != "\x1b[2J";
    default:
      return true;
  }
}

// A control sequence's numeric parameters, an empty one as 0.
std::vector<int> Parameters(std::string_view sequence) {
  std::vector<int> parameters;
  // Drops ESC [ and the final byte: for ESC [ 1 2 ; 5 H this leaves "12;5", which gives {12, 5}.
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

// A missing or zero parameter counts as 1, so a bare CSI H means row 1, column 1.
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
    const auto lead = static_cast<unsigned char>(element[0]);
    if (lead == 0x1b && !IsSequence(element)) {
      Refuse("an escape sequence other than a control sequence");
    }
    if ((lead < 0x20 && lead != 0x1b && element != "\r" && element != "\n" && element != "\b") ||
        lead == 0x7f) {
      Refuse("a control character the console carries out itself");
    }
    if (lead >= 0x80 && TakesOtherThanOneColumn(CodePoint(element))) {
      Refuse("a character a terminal does not show in one column");
    }
    if (lost_ && DependsOnTheCursor(element)) {
      Refuse("a line broken with the cursor's place not known");
    }
    if (element == "\r") {
      Append(escape::ColumnPosition(1), out);
    } else if (element == "\b") {
      Append(escape::CursorBack(1), out);
    } else {
      Append(element, out);
    }
  }
  DrawBlankEnd(out);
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
    DrawBlankEnd(out);
    out += element;
    cells_ = 0;
    endsBlank_ = false;
    Track(element);
    return;
  }
  const int cells = Cells(element);
  // Leaves space for the home move and one cell more: in 80 columns a home move of 3 bytes would
  // leave 76, so a full line ends at 79. A negative count, as at the start, forces a break.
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

// A blank end would be erased by the console instead of drawn.
void ShortLines::DrawBlankEnd(std::string& out) {
  if (!endsBlank_) {
    return;
  }
  if (cursor_.row == 0) {
    Refuse("a blank end with the cursor's place not known");
  }
  // Gives the line an end other than a space. Append clears endsBlank_ on the way and comes back
  // here only for a line feed, so the recursion stops there.
  Append(CursorBack(), out);
}

void ShortLines::BreakLine(std::string& out) {
  // Written straight to the output, past Track: with a known place the cursor goes home, down a
  // row and back again, so the tracked place still holds.
  out += kLineEnd;
  out += '\n';
  cells_ = 0;
  endsBlank_ = false;
  // There is no place to return to, so lost_ makes Rewrite refuse later elements that depend on
  // the cursor until an H or r sequence sets it.
  if (cursor_.row == 0) {
    lost_ = true;
    return;
  }
  const std::string back = CursorBack();
  out += back;
  cells_ = static_cast<int>(back.size());
}

void ShortLines::Track(std::string_view element) {
  const bool known = cursor_.row != 0;
  if (element == "\n") {
    if (known && (cursor_.row == bottom_ || cursor_.row == height_)) {
      Refuse("a line feed that scrolls");
    }
    // The column stays, since a line feed alone only goes down; an unknown row stays 0.
    cursor_.row += known ? 1 : 0;
    return;
  }
  if (!IsSequence(element)) {
    // A glyph: the cursor one on, or at the margin with the wrap pending.
    if (known && cursor_.column > width_) {
      Refuse("a glyph after the last column, which wraps");
    }
    // In 80 columns a glyph in column 80 leaves 81 here, which stands for the pending wrap;
    // another glyph is then refused.
    cursor_.column += known ? 1 : 0;
    return;
  }
  TrackSequence(element);
  // The column is cleared along with the row, so that an unknown place has just one form.
  if (cursor_.row == 0) {
    cursor_ = {};
  }
}

void ShortLines::TrackSequence(std::string_view sequence) {
  const std::vector<int> parameters = Parameters(sequence);
  const bool known = cursor_.row != 0;
  // A relative move starts from the column the cursor is really on: with a wrap pending at 81 of
  // 80, one step left gives 79.
  const int margin = std::min(cursor_.column, width_);
  switch (sequence.back()) {
    case 'H':
      cursor_ = {std::min(Parameter(parameters, 0), height_),
                 std::min(Parameter(parameters, 1), width_)};
      lost_ = false;
      break;
    case 'r':
      top_ = Parameter(parameters, 0);
      // Without a bottom, or with 0, the region reaches the last row. Setting a region also sends
      // the cursor home.
      bottom_ = parameters.size() > 1 && parameters[1] != 0 ? parameters[1] : height_;
      cursor_ = {1, 1};
      lost_ = false;
      break;
    case 'd':
      cursor_.row = known ? std::min(Parameter(parameters, 0), height_) : 0;
      break;
    case 'G':
      cursor_.column = known ? std::min(Parameter(parameters, 0), width_) : 0;
      break;
    case 'A':
    case 'B':
      // Refused even when the cursor's place is unknown, since a margin could stop the move before
      // the window's edge does.
      if (InScrollRegion()) {
        Refuse("a row move inside a scroll region");
      }
      if (known) {
        const int step = Parameter(parameters, 0);
        cursor_.row = sequence.back() == 'A' ? std::max(1, cursor_.row - step)
                                             : std::min(height_, cursor_.row + step);
        cursor_.column = margin;
      }
      break;
    case 'C':
      cursor_.column = known ? std::min(width_, margin + Parameter(parameters, 0)) : 0;
      break;
    case 'D':
      cursor_.column = known ? std::max(1, margin - Parameter(parameters, 0)) : 0;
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
      // A sequence not modelled here may move the cursor, so its place counts as unknown until the
      // next H or r.
      cursor_ = {};
  }
}

}  // namespace zl

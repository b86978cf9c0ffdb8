// InputLine and the line editor on arbitrary key streams, from any cell.
//
// Input: byte 0 picks the screen (bit 0: 40 columns instead of 80; bit 1: a
// blank screen instead of one filled with a pattern; bit 2: the cursor shown
// before the line), byte 1 the start row (1 to 24, row 24 for the larger
// values) and byte 2 the start column (0 to width; 0 puts the cursor at row
// 24 with a wrap pending). Every further byte is a key (see KeyForByte);
// Enter ends the line and the next one starts at once, until the keys run
// out.
//
// A model worked out here, independently of TextScreen, says what must be on
// the screen. It sees the window as 24 rows of a page that only grows
// downwards: every cell written has a fixed place on the page, a scroll moves
// the window one page row down, and a cursor that stands on the page row just
// below the window is a pending wrap. The prompt, the typed characters and
// the blanks of erasing are written into the page; scrolled-in rows are
// blank. Before every key and after every line, the checks are:
//   - the cursor invariant (1 <= row <= 24 and 1 <= column <= width, or
//     column 0 on row 24) and the cursor where the model has it;
//   - the cells as the model's page shows them through the window, attribute
//     7: all of rows 1 to 24, with row 25 and the columns past a 40-column
//     width blank, when a line starts or ends, after every scroll and at the
//     last key; the rows of the line in between (anything written elsewhere
//     is still there, or scrolled, at the next whole comparison);
//   - "? " and the stored line, cell by cell, from where the prompt began,
//     wrapping at the width, the cursor right behind them. A line holds at
//     most 255 characters, 257 cells with the prompt, at most 8 rows even at
//     40 columns. The window scrolls only to make room for a cell below row
//     24, so the prompt can move up but never leaves the window, and the
//     whole line is always checked;
//   - the buffer holds the line the keys typed (at most 255 characters); the
//     cursor is shown while a line is typed and as before after Enter, which
//     leaves a zero byte behind the line and the scan position at its start.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/input_line.hpp"
#include "console/text_screen.hpp"
#include "fuzz_check.hpp"
#include "platform/memory/memory_device.hpp"

namespace zl::fuzz {
namespace {

constexpr long kRows = TextScreen::kWindowRows;

// The window onto a page of cells, with the cursor, as the line editor and
// InputLine use it.
class ScreenModel {
 public:
  explicit ScreenModel(const TextScreen& screen) : width_(screen.width()) {
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= width_; ++column) {
        page_.push_back(screen.At(row, column).code);
      }
    }
    cursor_ = screen.WrapPending()
                  ? kRows * width_
                  : (screen.cursorRow() - 1) * width_ + (screen.cursorColumn() - 1);
  }

  long cursor() const { return cursor_; }
  long top() const { return top_; }
  long PageRow(long place) const { return place / width_; }
  bool WrapPending() const { return PageRow(cursor_) == top_ + kRows; }
  std::uint8_t At(long place) const {
    return place < static_cast<long>(page_.size()) ? page_[static_cast<std::size_t>(place)] : ' ';
  }

  // A one-character WriteChars.
  void Put(std::uint8_t code) {
    ScrollIfPending();
    if (cursor_ >= static_cast<long>(page_.size())) {
      page_.resize(static_cast<std::size_t>((PageRow(cursor_) + 1) * width_), ' ');
    }
    page_[static_cast<std::size_t>(cursor_)] = code;
    ++cursor_;
  }
  void ScrollIfPending() {
    if (WrapPending()) {
      ++top_;
    }
  }
  // One cell back; at the window's first cell the cursor stays.
  void StepBack() {
    if (cursor_ > top_ * width_) {
      --cursor_;
    }
  }
  void NewLine() {
    ScrollIfPending();
    cursor_ = (PageRow(cursor_) + 1) * width_;
    if (PageRow(cursor_) == top_ + kRows) {
      ++top_;
    }
  }

  // Compares the cursor, and the cells of window rows `from` to `to`. A
  // whole check, the default, also sees that row 25 and the columns past the
  // width stay blank.
  void Check(const TextScreen& screen, int from = 1, int to = TextScreen::kHeight) const {
    const int row = screen.cursorRow();
    const int column = screen.cursorColumn();
    ZL_CHECK((row >= 1 && row <= kRows && column >= 1 && column <= width_) ||
             (row == kRows && column == 0));
    if (WrapPending()) {
      ZL_CHECK(row == kRows && column == 0);
    } else {
      ZL_CHECK(PageRow(cursor_) >= top_);
      ZL_CHECK(row == PageRow(cursor_) - top_ + 1 && column == cursor_ % width_ + 1);
    }
    const bool whole = from == 1 && to == TextScreen::kHeight;
    for (int r = from; r <= to; ++r) {
      for (int c = 1; c <= (whole ? TextScreen::kMaxWidth : width_); ++c) {
        const Cell cell = screen.At(r, c);
        const std::uint8_t expected =
            r <= kRows && c <= width_ ? At((top_ + r - 1) * width_ + c - 1) : ' ';
        ZL_CHECK(cell.code == expected && cell.attribute == Cell::kDefaultAttribute);
      }
    }
  }
  // The window row a page place is shown on.
  int WindowRow(long place) const { return static_cast<int>(PageRow(place) - top_ + 1); }

  // The window cell of a page place.
  const Cell& ScreenCell(const TextScreen& screen, long place) const {
    ZL_CHECK(PageRow(place) >= top_ && PageRow(place) < top_ + kRows);
    return screen.At(static_cast<int>(PageRow(place) - top_ + 1),
                     static_cast<int>(place % width_ + 1));
  }

 private:
  int width_;
  std::vector<std::uint8_t> page_;  // page row by page row, width_ cells each
  long top_ = 0;                    // the page row shown as window row 1
  long cursor_ = 0;                 // the cursor's page place
};

// InputLine's prompt and the line editor's keys, on the model.
class EditorModel {
 public:
  explicit EditorModel(const TextScreen& screen) : screen_(screen) {}

  void StartLine() {
    line_.clear();
    screen_.Put('?');
    promptStart_ = screen_.cursor() - 1;
    screen_.Put(' ');
  }
  void EndLine() { screen_.NewLine(); }

  // Returns false for Enter.
  bool Feed(Key key) {
    if (key.kind == Key::Kind::kLeftArrow) {
      EraseOne();
    } else if (key.kind == Key::Kind::kNoCode) {
      Append(0);
    } else if (key.code == kEnterCode) {
      return false;
    } else if (key.code == kBackspaceCode) {
      EraseOne();
    } else if (key.code == kEscapeCode) {
      while (!line_.empty()) {
        EraseOne();
      }
    } else {
      Append(key.code);
    }
    return true;
  }

  // `editing`: the cursor stands behind the line, rather than at the start of
  // the row after it. Every cell is compared when `whole` is set or the window
  // has scrolled since the last such comparison, so that nothing written
  // outside the line scrolls away unseen; otherwise the rows of the line.
  void Check(const TextScreen& screen, const InputBuffer& buffer, bool editing, bool whole) {
    if (whole || screen_.top() != wholeCheckTop_) {
      screen_.Check(screen);
      wholeCheckTop_ = screen_.top();
    } else {
      ZL_CHECK(screen_.WindowRow(promptStart_) >= 1);
      screen_.Check(screen, screen_.WindowRow(promptStart_),
                    std::min(screen_.WindowRow(screen_.cursor()), static_cast<int>(kRows)));
    }
    ZL_CHECK(buffer.length <= InputBuffer::kCapacity);
    ZL_CHECK(buffer.length == line_.size());
    ZL_CHECK(std::equal(line_.begin(), line_.end(), buffer.text.begin()));
    // "? " and the line, laid out from the prompt with wrap, the cursor
    // behind them.
    const auto length = static_cast<long>(line_.size());
    if (editing) {
      ZL_CHECK(screen_.cursor() == promptStart_ + 2 + length);
    }
    ZL_CHECK(screen_.ScreenCell(screen, promptStart_).code == '?');
    ZL_CHECK(screen_.ScreenCell(screen, promptStart_ + 1).code == ' ');
    for (long i = 0; i < length; ++i) {
      ZL_CHECK(screen_.ScreenCell(screen, promptStart_ + 2 + i).code ==
               line_[static_cast<std::size_t>(i)]);
    }
  }

 private:
  void Append(std::uint8_t code) {
    if (line_.size() < InputBuffer::kCapacity) {
      line_.push_back(code);
      screen_.Put(code);
    }
  }
  void EraseOne() {
    if (line_.empty()) {
      return;
    }
    line_.pop_back();
    screen_.ScrollIfPending();
    screen_.StepBack();
    screen_.Put(' ');
    screen_.StepBack();
  }

  ScreenModel screen_;
  std::vector<std::uint8_t> line_;
  long promptStart_ = 0;
  long wholeCheckTop_ = -1;
};

// Hands the device the keys one at a time and checks the screen at every
// wait.
class CheckingKeyboard {
 public:
  CheckingKeyboard(std::span<const std::uint8_t> keys, EditorModel& model,
                   const InputBuffer& buffer)
      : keys_(keys), model_(model), buffer_(buffer) {}

  MemoryDevice& device() { return device_; }

  // InputLine has returned: the last key was Enter.
  void LineEnded() {
    ZL_CHECK(!lineStarting_ && !model_.Feed(last_));
    model_.EndLine();
    lineStarting_ = true;
  }

 private:
  void Waiting(const TextScreen& screen, bool lineStarts) {
    // The line input says a line starts exactly where the model's own count
    // of lines does.
    ZL_CHECK(lineStarts == lineStarting_);
    const bool lineStarted = lineStarting_;
    if (lineStarting_) {
      model_.StartLine();
      lineStarting_ = false;
    } else {
      ZL_CHECK(model_.Feed(last_));
    }
    const bool last = next_ == keys_.size();
    model_.Check(screen, buffer_, true, lineStarted || last);
    ZL_CHECK(!screen.cursorHidden());
    if (last) {
      return;  // input closed
    }
    last_ = KeyForByte(keys_[next_++]);
    device_.Press(last_);
  }

  std::span<const std::uint8_t> keys_;
  EditorModel& model_;
  const InputBuffer& buffer_;
  std::size_t next_ = 0;
  Key last_;
  bool lineStarting_ = true;
  MemoryDevice device_{
      [this](const TextScreen& screen, bool lineStarts) { Waiting(screen, lineStarts); }};
};

std::uint8_t Pattern(std::size_t cell) {
  const auto code = static_cast<std::uint8_t>(1 + cell * 37 % 255);
  return code == ' ' ? '#' : code;
}

}  // namespace
}  // namespace zl::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zl;
  using namespace zl::fuzz;
  if (size < 3) {
    return 0;
  }
  const int width = (data[0] & 1) != 0 ? 40 : 80;
  const bool blank = (data[0] & 2) != 0;
  const bool shown = (data[0] & 4) != 0;
  const int row = data[1] % 32 >= kRows ? static_cast<int>(kRows) : data[1] % 32 + 1;
  const int column = data[2] % (width + 1);

  // Fill the window and leave the cursor at the start cell.
  TextScreen screen(width);
  screen.ClearScreen();
  std::vector<std::uint8_t> fill(static_cast<std::size_t>(kRows * width));
  for (std::size_t i = 0; i < fill.size(); ++i) {
    fill[i] = blank ? ' ' : Pattern(i);
  }
  if (column == 0) {
    screen.WriteChars(fill);
    ZL_CHECK(screen.WrapPending() && screen.cursorRow() == kRows);
  } else {
    screen.WriteChars(std::span(fill).first(fill.size() - 1));
    for (int back = (static_cast<int>(kRows) - row) * width + (width - column); back > 0; --back) {
      screen.MoveCursorBack();
    }
    ZL_CHECK(screen.cursorRow() == row && screen.cursorColumn() == column);
  }
  screen.SetCursorHidden(!shown);

  InputBuffer buffer;
  EditorModel model(screen);
  CheckingKeyboard keyboard(std::span(data, size).subspan(3), model, buffer);
  try {
    for (;;) {
      InputLine(screen, buffer, keyboard.device());
      keyboard.LineEnded();
      ZL_CHECK(buffer.text[buffer.length] == 0 && buffer.scan == 0);
      ZL_CHECK(screen.cursorHidden() == !shown);
      model.Check(screen, buffer, false, true);
    }
  } catch (const InputClosed&) {
  }
  return 0;
}

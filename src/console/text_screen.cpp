/*
 * Keeps the character cells and the cursor of a text window. Printing, tabbing and raw writes
 * store their cells through PutAndAdvance, which wraps at the row end and scrolls at the foot of
 * the window. A run that ends exactly in the window's last cell leaves column 0 behind, and the
 * next output scrolls before it writes.
 */
#include "console/text_screen.hpp"

#include <algorithm>

namespace zl {

TextScreen::TextScreen(int width) : width_(width == kNarrowWidth ? kNarrowWidth : kMaxWidth) {}

void TextScreen::ClearScreen() {
  cells_.fill(Cell{.code = ' '});
  cursorRow_ = 1;
  cursorColumn_ = 1;
}

void TextScreen::ScrollWindow() {
  const auto rowStart = [](int row) { return static_cast<std::ptrdiff_t>(Index(row, 1)); };
  // Copying forward works although the ranges overlap, since each row lands above its source. Row
  // 25 is not touched.
  std::copy(cells_.begin() + rowStart(2), cells_.begin() + rowStart(kWindowRows + 1),
            cells_.begin() + rowStart(1));
  std::fill(cells_.begin() + rowStart(kWindowRows), cells_.begin() + rowStart(kWindowRows + 1),
            Cell{.code = ' '});
  cursorRow_ = kWindowRows;
  cursorColumn_ = 1;
}

void TextScreen::ResolvePendingWrap() {
  if (WrapPending()) {
    ScrollWindow();
  }
}

void TextScreen::PutAndAdvance(std::uint8_t code, bool more) {
  cells_[Index(cursorRow_, cursorColumn_)] = Cell{.code = code};
  if (++cursorColumn_ <= width_) {
    return;
  }
  cursorColumn_ = 1;
  if (cursorRow_ < kWindowRows) {
    ++cursorRow_;
  } else if (more) {
    ScrollWindow();
  } else {
    cursorColumn_ = 0;
  }
}

void TextScreen::WriteChars(std::span<const std::uint8_t> chars) {
  if (chars.empty()) {
    return;
  }
  ResolvePendingWrap();
  for (std::size_t i = 0; i < chars.size(); ++i) {
    PutAndAdvance(chars[i], i + 1 < chars.size());
  }
}

void TextScreen::WriteChars(std::string_view chars) {
  WriteChars(std::span(reinterpret_cast<const std::uint8_t*>(chars.data()), chars.size()));
}

void TextScreen::BlankRun(int count) {
  if (count <= 0) {
    return;
  }
  ResolvePendingWrap();
  count = std::min(count, width_ - cursorColumn_ + 1);
  for (int i = 0; i < count; ++i) {
    PutAndAdvance(' ', i + 1 < count);
  }
}

void TextScreen::PrintNewline() {
  ResolvePendingWrap();
  cursorColumn_ = 1;
  // After a pending wrap this scrolls a second time, so rows 23 and 24 both end up blank.
  if (++cursorRow_ > kWindowRows) {
    ScrollWindow();
  }
}

void TextScreen::PrintText(std::string_view text) {
  const auto length = static_cast<int>(text.size());
  const int column = WrapPending() ? 1 : cursorColumn_;
  // At column 78 of 80, three characters end in column 80 and stay; four would reach 81 and start
  // a new row.
  if (length > 0 && length <= width_ && column + length - 1 > width_) {
    PrintNewline();
  }
  WriteChars(text);
}

void TextScreen::TabTo(std::int16_t n) {
  // Never called with a wrap pending by the program; doing the scroll first
  // keeps the column arithmetic meaningful if it ever is.
  ResolvePendingWrap();
  // On 80 columns, n = 100 gives t = 99 and target column 20. For n = -32768 the cast wraps to
  // 32767, which the range check turns into 0.
  auto t = static_cast<std::int16_t>(n - 1);
  if (t < 0 || t > 255) {
    t = 0;
  }
  const int target = t % width_ + 1;
  if (target < cursorColumn_) {
    PrintNewline();
  }
  BlankRun(target - cursorColumn_);
}

void TextScreen::MoveCursorBack() {
  if (cursorColumn_ > 1) {
    --cursorColumn_;
  } else if (cursorRow_ > 1) {
    --cursorRow_;
    cursorColumn_ = width_;
  }
}

}  // namespace zl

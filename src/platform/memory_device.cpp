/*
 * Feeds queued keys to the program and records the screen as text when a wait begins a typed line;
 * taking Enter makes the next wait such a start.
 */
#include "platform/memory_device.hpp"

namespace zl {

void MemoryDevice::Type(std::string_view typed) {
  for (const char c : typed) {
    keys_.push_back(Key::Character(static_cast<std::uint8_t>(c)));
  }
}

Key MemoryDevice::WaitForKey(const TextScreen& screen) {
  ++waits_;
  if (atLineStart_) {
    screens_.push_back(ScreenText(screen));
  }
  if (keys_.empty()) {
    throw InputClosed{};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  atLineStart_ = key == Key::Character(kEnterCode);
  return key;
}

std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text += static_cast<char>(screen.At(row, column).code);
  }
  // In a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole row is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string ScreenText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    text += RowText(screen, row);
    text += '\n';
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

}  // namespace zl

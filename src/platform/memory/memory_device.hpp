#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.hpp"
#include "console/row_text.hpp"
#include "console/text_screen.hpp"

namespace zl {

// A keyboard that types a script and a display that keeps nothing: the
// platform for tests. When the script runs out, input is closed.
class MemoryDevice final : public ConsoleDevice {
 public:
  MemoryDevice() = default;
  explicit MemoryDevice(std::string_view typed) { Type(typed); }

  // Queues one key per byte: "\r" is Enter, "\b" Backspace, "\x1b" Esc.
  void Type(std::string_view typed);

  Key WaitForKey(const TextScreen& screen) override;

  std::size_t KeysLeft() const { return keys_.size(); }
  // The text window (as WindowText gives it) at the start of every typed
  // line: what the user saw at each wait.
  const std::vector<std::string>& screensAtLineStart() const { return screens_; }

 private:
  std::deque<Key> keys_;
  bool atLineStart_ = true;
  std::vector<std::string> screens_;
};

}  // namespace zl

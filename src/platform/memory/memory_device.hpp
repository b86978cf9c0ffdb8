#pragma once

#include <deque>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.hpp"
#include "console/row_text.hpp"
#include "console/text_screen.hpp"

namespace zl {

// A keyboard that types a script and a display that keeps nothing: the
// platform for the tests, the benchmarks, the fuzzers and the stress model.
// A watch, when given, sees every wait before a key is taken: it may look at
// the screen, queue more keys, block, or throw to stop the program. When no
// key is queued after that, input is closed.
class MemoryDevice final : public ConsoleDevice {
 public:
  // `lineStarts` for the first wait of a typed line.
  using Watch = std::function<void(const TextScreen& screen, bool lineStarts)>;

  MemoryDevice() = default;
  explicit MemoryDevice(std::string_view typed) { Type(typed); }
  explicit MemoryDevice(Watch watch) : watch_(std::move(watch)) {}

  // Queues one key per byte: "\r" is Enter, "\b" Backspace, "\x1b" Esc.
  void Type(std::string_view typed);
  void Press(Key key) { keys_.push_back(key); }
  void Press(std::span<const Key> keys) { keys_.insert(keys_.end(), keys.begin(), keys.end()); }

  Key WaitForKey(const TextScreen& screen) override;
  void LineStarts(const TextScreen& screen) override;

  std::size_t KeysLeft() const { return keys_.size(); }
  // Without a watch: the text window (as WindowText gives it) at the start of
  // every typed line, what the user saw at each wait for one.
  const std::vector<std::string>& screensAtLineStart() const { return screens_; }

 private:
  std::deque<Key> keys_;
  Watch watch_;
  bool lineStarts_ = false;
  std::vector<std::string> screens_;
};

}  // namespace zl

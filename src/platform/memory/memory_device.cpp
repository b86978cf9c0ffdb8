/*
 * Plays a queue of scripted keys to the program; LineStarts raises a flag that the next WaitForKey
 * hands to the watch.
 */
#include "platform/memory/memory_device.hpp"

namespace zl {

void MemoryDevice::Type(std::string_view typed) {
  for (const char c : typed) {
    keys_.push_back(Key::Character(static_cast<std::uint8_t>(c)));
  }
}

void MemoryDevice::LineStarts(const TextScreen& screen) {
  lineStarts_ = true;
  if (!watch_) {
    screens_.push_back(WindowText(screen));
  }
}

Key MemoryDevice::WaitForKey(const TextScreen& screen) {
  // Cleared before the watch runs, so a watch that throws leaves no stale line start.
  const bool lineStarts = lineStarts_;
  lineStarts_ = false;
  if (watch_) {
    watch_(screen, lineStarts);
  }
  if (keys_.empty()) {
    throw InputClosed{};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace zl

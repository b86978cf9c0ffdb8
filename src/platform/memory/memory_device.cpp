#include "platform/memory/memory_device.hpp"

namespace zl {

void MemoryDevice::Type(std::string_view typed) {
  for (const char c : typed) {
    keys_.push_back(Key::Character(static_cast<std::uint8_t>(c)));
  }
}

Key MemoryDevice::WaitForKey(const TextScreen& screen) {
  if (atLineStart_) {
    screens_.push_back(WindowText(screen));
  }
  if (keys_.empty()) {
    throw InputClosed{};
  }
  const Key key = keys_.front();
  keys_.pop_front();
  atLineStart_ = key == Key::Character(kEnterCode);
  return key;
}

}  // namespace zl

#include "platform/windows/console_host_device.hpp"

namespace zl {

Key ConsoleHostDevice::WaitForKey(const TextScreen& screen) {
  if (lineStarts_) {
    display_.LineStarts(screen);
  }
  while (next_ == queued_.size()) {
    queued_.clear();
    next_ = 0;
    display_.Present(screen);
    if (keyboard_.Read(queued_) == ConsoleKeyboard::Wake::kResize) {
      display_.Resize();
    }
  }
  const Key key = queued_[next_++];
  lineStarts_ = key == Key::Character(kEnterCode);
  return key;
}

}  // namespace zl

#include "platform/windows/console_host_device.hpp"

namespace zl {

Key ConsoleHostDevice::WaitForKey(const TextScreen& screen) {
  while (next_ == queued_.size()) {
    queued_.clear();
    next_ = 0;
    display_.Present(screen);
    if (keyboard_.Read(queued_) == ConsoleKeyboard::Wake::kResize) {
      display_.Resize();
    }
  }
  return queued_[next_++];
}

}  // namespace zl

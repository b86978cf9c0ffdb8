/*
 * Waits for a key through the queue, whose callback reads the keyboard and passes a window size
 * change to the display.
 */
#include "platform/windows/console_host_device.hpp"

namespace zl {

Key ConsoleHostDevice::WaitForKey(const TextScreen& screen) {
  return keys_.Next(screen, display_, [this](std::vector<Key>& keys) {
    if (keyboard_.Read(keys) == ConsoleKeyboard::Wake::kResize) {
      display_.Resize();
    }
  });
}

}  // namespace zl

/*
 * Waits for keys through the queue, resizing the display whenever the keyboard reports a changed
 * window.
 */
#include "platform/windows/windows_console_device.hpp"

namespace zl {

Key WindowsConsoleDevice::WaitForKey(const TextScreen& screen) {
  return keys_.Next(screen, display_, [this](std::vector<Key>& keys) {
    if (keyboard_.Read(keys) == WindowsConsoleKeyboard::Wake::kResize) {
      display_.Resize();
    }
  });
}

}  // namespace zl

#pragma once

#include <cstddef>
#include <vector>

#include "console/console_device.hpp"
#include "platform/terminal/display.hpp"
#include "platform/terminal/key_queue.hpp"
#include "platform/windows/windows_console_keyboard.hpp"

namespace zl {

// The Windows console (or a file or pipe) as the PC: a keyboard and a
// display. A frame goes out each time the program is about to wait, and the
// whole screen again after the window changed size.
class WindowsConsoleDevice final : public ConsoleDevice {
 public:
  WindowsConsoleDevice(WindowsConsoleKeyboard& keyboard, Display& display)
      : keyboard_(keyboard), display_(display) {}

  // Throws InputClosed at the end of input.
  Key WaitForKey(const TextScreen& screen) override;
  void LineStarts(const TextScreen& screen) override { display_.LineStarts(screen); }

 private:
  WindowsConsoleKeyboard& keyboard_;
  Display& display_;
  KeyQueue keys_;
};

}  // namespace zl

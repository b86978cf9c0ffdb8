#pragma once

#include <deque>

#include "console/console_device.hpp"
#include "platform/display.hpp"
#include "platform/keyboard.hpp"

namespace zl {

// A signal that ends the program (SIGTERM, SIGINT, SIGQUIT, SIGHUP) came.
struct Terminated {
  int signal;
};

// The host as the PC: a keyboard and a display, and the signals that come
// between them. A frame goes out each time the program is about to wait.
class HostDevice final : public ConsoleDevice {
 public:
  HostDevice(Keyboard& keyboard, Display& display) : keyboard_(keyboard), display_(display) {}

  // Throws InputClosed at the end of input, Terminated for a signal that
  // ends the program.
  Key WaitForKey(const TextScreen& screen) override;

 private:
  void Handle(const TextScreen& screen);

  Keyboard& keyboard_;
  Display& display_;
  std::deque<Key> queued_;
  bool lineStarts_ = true;
};

}  // namespace zl

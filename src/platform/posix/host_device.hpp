#pragma once

#include <cstddef>
#include <vector>

#include "console/console_device.hpp"
#include "platform/posix/keyboard.hpp"
#include "platform/posix/terminal_session.hpp"
#include "platform/terminal/display.hpp"

namespace zl {

// The host as the PC: a keyboard and a display, and the signals that come
// between them. A frame goes out each time the program is about to wait.
class HostDevice final : public ConsoleDevice {
 public:
  HostDevice(Keyboard& keyboard, Display& display, TerminalSession& session)
      : keyboard_(keyboard), display_(display), session_(session) {}

  // Throws InputClosed at the end of input, Terminated for a signal that
  // ends the program.
  Key WaitForKey(const TextScreen& screen) override;
  void LineStarts(const TextScreen& screen) override { display_.LineStarts(screen); }

 private:
  void Handle();

  Keyboard& keyboard_;
  Display& display_;
  TerminalSession& session_;
  std::vector<Key> queued_;
  std::size_t next_ = 0;  // the first key of `queued_` not yet taken
};

}  // namespace zl

#pragma once

#include <cstddef>
#include <vector>

#include "console/console_device.hpp"
#include "platform/posix/keyboard.hpp"
#include "platform/posix/terminal_undo_list.hpp"
#include "platform/terminal/display.hpp"
#include "platform/terminal/key_queue.hpp"

namespace zl {

// The host as the PC: a keyboard and a display, and the signals that come
// between them. A frame goes out each time the program is about to wait.
class TerminalDevice final : public ConsoleDevice {
 public:
  TerminalDevice(Keyboard& keyboard, Display& display, TerminalUndoList& undoList)
      : keyboard_(keyboard), display_(display), undoList_(undoList) {}

  // Throws InputClosed at the end of input, Terminated for a signal that
  // ends the program.
  Key WaitForKey(const TextScreen& screen) override;
  void LineStarts(const TextScreen& screen) override { display_.LineStarts(screen); }

 private:
  // Does what the signals that came ask for: end, stop, take the terminal
  // back, read its size again.
  void HandleSignals();

  Keyboard& keyboard_;
  Display& display_;
  TerminalUndoList& undoList_;
  KeyQueue keys_;
};

}  // namespace zl

#include "platform/posix/terminal_device.hpp"

#include <signal.h>

#include "platform/posix/signals.hpp"

namespace zl {

Key TerminalDevice::WaitForKey(const TextScreen& screen) {
  return keys_.Next(screen, display_, [this](std::vector<Key>& keys) {
    if (keyboard_.Read(keys) == Keyboard::Wake::kSignal) {
      HandleSignals();
    }
  });
}

void TerminalDevice::HandleSignals() {
  PendingSignals pending = TakePendingSignals();
  if (pending.terminate != 0) {
    throw Terminated{pending.terminate};
  }
  if (pending.suspend) {
    undoList_.Suspend();
    RaiseWithDefaultAction(SIGTSTP);
    // Continued. What came meanwhile still counts, except the SIGCONT that
    // continued us: the repaint below is the answer to it.
    const PendingSignals meanwhile = TakePendingSignals();
    if (meanwhile.terminate != 0) {
      throw Terminated{meanwhile.terminate};
    }
    pending.resize = pending.resize || meanwhile.resize;
    pending.resumed = true;
  }
  if (pending.resumed) {
    // Whatever happened on the terminal while we were stopped (by SIGTSTP
    // or by someone's SIGSTOP) is unknown: take it back and show it all.
    // Taking it back comes first: continued in the background, it stops
    // the program (SIGTTOU) until the shell gives it the terminal, and only
    // then is anything drawn.
    // The window may have changed meanwhile too, with the SIGWINCH gone to
    // the shell: the size is read again as well.
    undoList_.Resume();
    display_.Resize();
  } else if (pending.resize) {
    display_.Resize();
  }
}

}  // namespace zl

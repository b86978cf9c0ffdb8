#include "platform/host_device.hpp"

#include <signal.h>

#include "platform/signals.hpp"

namespace zl {

Key HostDevice::WaitForKey(const TextScreen& screen) {
  if (lineStarts_) {
    display_.LineStarts(screen);
  }
  while (queued_.empty()) {
    display_.Present(screen);
    if (keyboard_.Read(queued_) == Keyboard::Wake::kSignal) {
      Handle(screen);
    }
  }
  const Key key = queued_.front();
  queued_.pop_front();
  lineStarts_ = key == Key::Character(kEnterCode);
  return key;
}

void HostDevice::Handle(const TextScreen& screen) {
  const PendingSignals pending = TakePendingSignals();
  if (pending.terminate != 0) {
    throw Terminated{pending.terminate};
  }
  if (pending.suspend) {
    display_.Suspend(screen);
    keyboard_.Suspend();
    RaiseWithDefaultAction(SIGTSTP);
    // Continued: whatever happened on the terminal meanwhile is unknown.
    keyboard_.Resume();
    display_.Repaint();
  }
  if (pending.resumed) {
    // Stopped by someone else (SIGSTOP): the terminal may have been reset.
    keyboard_.Resume();
    display_.Repaint();
  }
  if (pending.resize) {
    display_.Resize();
  }
}

}  // namespace zl

#pragma once

#include "console/text_screen.hpp"

namespace zl {

// Where the screen model is shown: a terminal, or plain text for a file or
// pipe.
class Display {
 public:
  virtual ~Display() = default;

  // The program waits for a new typed line (its first key may be queued).
  virtual void LineStarts(const TextScreen& /*screen*/) {}
  // The program is about to block until a key comes.
  virtual void Present(const TextScreen& /*screen*/) {}
  // The program ends: the last frame, and the display left for the shell.
  virtual void Finish(const TextScreen& screen) = 0;

  // The program is about to stop (SIGTSTP): leave the display usable.
  virtual void Suspend(const TextScreen& /*screen*/) {}
  // The display's content is unknown (after a continue): show it all anew.
  virtual void Repaint() {}
  // The window changed size.
  virtual void Resize() {}
  // The terminal is gone: nothing may be written any more.
  virtual void Abandon() {}
};

}  // namespace zl

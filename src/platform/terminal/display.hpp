#pragma once

#include "console/text_screen.hpp"

namespace zl {

// Where the screen model is shown: a terminal, or plain text for a file or
// pipe. What a display changed on a terminal is given back by the terminal
// session.
class Display {
 public:
  virtual ~Display() = default;

  // The program waits for a new typed line (its first key may be queued).
  virtual void LineStarts(const TextScreen& /*screen*/) {}
  // The program is about to block until a key comes.
  virtual void Present(const TextScreen& /*screen*/) {}
  // The program ends: the last frame.
  virtual void Finish(const TextScreen& screen) = 0;

  // The window may have changed size, and what it shows is unknown (after a
  // resize, or a continue): take the size again and show it all anew.
  virtual void Resize() {}
};

}  // namespace zl

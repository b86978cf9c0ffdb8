#pragma once

#include "console/key.hpp"

namespace zl {

class TextScreen;

// Raised by a device whose keyboard has gone away (end of input, a read
// error): no further key will ever come, so the program ends in order.
struct InputClosed {};

// What the console needs of the machine it runs on: a display that shows the
// screen model, and a keyboard. Every wait for a key is the moment the
// display catches up with the model, so that is one call.
class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Shows `screen` as it stands (cursor included) and blocks until the next
  // key. Throws InputClosed when no key can come any more.
  virtual Key WaitForKey(const TextScreen& screen) = 0;

  // The line input says where a typed line begins and ends, so that no
  // device has to guess it from the keys. LineStarts comes once the prompt
  // is on `screen`, before the line's first wait; LineEnds once Enter has
  // been taken, before the screen line ends.
  virtual void LineStarts(const TextScreen& /*screen*/) {}
  virtual void LineEnds(const TextScreen& /*screen*/) {}
};

}  // namespace zl

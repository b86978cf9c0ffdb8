#pragma once

#include <termios.h>

namespace zl {

// The terminal's settings as found, and raw mode for the run: no echo, no
// line editing, no signals or flow control from keys, no CR/LF translation.
// Restore() puts the settings back; it is safe to call any number of times.
class RawMode {
 public:
  RawMode() = default;
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() { Restore(); }

  // Returns false, changing nothing, when `fd` is not a terminal.
  bool Enter(int fd);
  void Restore();

  // The erase character the user had set up (termios VERASE), or 0.
  unsigned char EraseCharacter() const;

 private:
  int fd_ = -1;
  bool active_ = false;
  termios saved_{};
};

}  // namespace zl

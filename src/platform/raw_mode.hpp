#pragma once

#include <termios.h>

namespace zl {

// The terminal's settings as found, and raw mode for the run: no echo, no
// line editing, no signals or flow control from keys, no CR/LF translation
// of input. Output processing stays as it was: frames position the cursor
// themselves, and plain text needs its line ends to return to the left.
// Enter and Restore pair up and may each be called any number of times; the
// settings are read once, so a restore always gives back what was first
// found. While raw mode is on, a crash restores the settings as well.
class RawMode {
 public:
  RawMode() = default;
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;
  ~RawMode() { Restore(); }

  // Returns false, changing nothing, when `fd` is not a terminal.
  bool Enter(int fd);
  // `waitForOutput`: let written output drain first, so the last frame is
  // shown before echo returns. Not when the terminal is gone: nothing drains.
  void Restore(bool waitForOutput = true);

  // The erase character the user had set up (termios VERASE), or 0.
  unsigned char EraseCharacter() const;

 private:
  int fd_ = -1;
  bool saved_ = false;
  bool active_ = false;
  termios found_{};
};

}  // namespace zl

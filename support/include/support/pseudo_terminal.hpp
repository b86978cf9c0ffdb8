#pragma once

// A pseudo-terminal as a terminal window: the master side for us, the slave
// side for the programs started on it.

#include <termios.h>

namespace zl::support {

class PseudoTerminal {
 public:
  // Throws std::runtime_error when no pty can be had.
  PseudoTerminal(int rows, int columns);
  ~PseudoTerminal();
  PseudoTerminal(const PseudoTerminal&) = delete;
  PseudoTerminal& operator=(const PseudoTerminal&) = delete;

  // Non-blocking, so that every wait on it can have a deadline.
  int master() const { return master_; }
  int slave() const { return slave_; }
  // Once the program started on it has its own copy: the master then reads
  // the end (EIO) when the program has gone. Keeping it open instead keeps
  // the terminal's settings readable between programs.
  void CloseSlave();
  // Closes the master, as a terminal window that closes does: the programs
  // on the terminal get SIGHUP.
  void HangUp();

  // TIOCSWINSZ on the master: the kernel sends SIGWINCH to the foreground.
  void SetSize(int rows, int columns);
  termios Settings() const;
  void SetSettings(const termios& settings);
  // Drops typed bytes nobody has read.
  void FlushInput();

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace zl::support

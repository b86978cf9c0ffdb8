/*
 * Owns both descriptors of a pseudo-terminal: the constructor opens them close-on-exec, with only
 * the master non-blocking, and the destructor closes whichever are still open. The window size
 * goes through the master, settings and input flushing through the slave, so Settings and
 * SetSettings throw once CloseSlave has run.
 */
#include "support/pseudo_terminal.hpp"

#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace zl::support {
namespace {

winsize SizeOf(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

[[noreturn]] void Throw(const char* what) {
  throw std::runtime_error(std::string(what) + ": " + std::strerror(errno));
}

}  // namespace

PseudoTerminal::PseudoTerminal(int rows, int columns) {
  winsize size = SizeOf(rows, columns);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    Throw("openpty");
  }
  ::fcntl(master_, F_SETFD, FD_CLOEXEC);
  ::fcntl(slave_, F_SETFD, FD_CLOEXEC);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
  CloseSlave();
  HangUp();
}

void PseudoTerminal::HangUp() {
  if (master_ >= 0) {
    ::close(master_);
    // With -1 stored, a second call, such as the destructor's after an early HangUp, does nothing
    // instead of closing a number that may by then belong to another file.
    master_ = -1;
  }
}

void PseudoTerminal::CloseSlave() {
  if (slave_ >= 0) {
    ::close(slave_);
    slave_ = -1;
  }
}

void PseudoTerminal::SetSize(int rows, int columns) {
  const winsize size = SizeOf(rows, columns);
  // When the size changes, the kernel sends SIGWINCH to the terminal's foreground process group.
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) {
    Throw("TIOCSWINSZ");
  }
}

termios PseudoTerminal::Settings() const {
  termios settings{};
  if (::tcgetattr(slave_, &settings) != 0) {
    Throw("tcgetattr");
  }
  return settings;
}

void PseudoTerminal::SetSettings(const termios& settings) {
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
    Throw("tcsetattr");
  }
}

void PseudoTerminal::FlushInput() {
  ::tcflush(slave_, TCIFLUSH);
}

}  // namespace zl::support

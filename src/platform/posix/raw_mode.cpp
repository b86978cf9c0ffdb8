#include "platform/posix/raw_mode.hpp"

#include <unistd.h>

namespace zl {
namespace {

termios RawFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // A read returns at once, with what is there or nothing: no read of the
  // terminal can wait, whoever took the bytes that poll saw.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

std::optional<termios> EnterRawMode(TerminalUndoList& undoList, int fd) {
  termios found{};
  if (::tcgetattr(fd, &found) != 0 || !undoList.TakeSettings(fd, found, RawFrom(found))) {
    return std::nullopt;
  }
  return found;
}

unsigned char EraseCharacter(const termios& found) {
  const cc_t erase = found.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 0 : static_cast<unsigned char>(erase);
}

}  // namespace zl

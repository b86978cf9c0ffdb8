#include "platform/raw_mode.hpp"

#include <unistd.h>

#include <cerrno>

namespace zl {

bool RawMode::Enter(int fd) {
  if (active_) {
    return true;
  }
  if (::tcgetattr(fd, &saved_) != 0) {
    return false;
  }
  termios raw = saved_;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  int result;
  do {
    result = ::tcsetattr(fd, TCSADRAIN, &raw);
  } while (result != 0 && errno == EINTR);
  if (result != 0) {
    return false;
  }
  fd_ = fd;
  active_ = true;
  return true;
}

void RawMode::Restore() {
  if (!active_) {
    return;
  }
  int result;
  do {
    // TCSADRAIN: the last frame reaches the screen before echo comes back.
    result = ::tcsetattr(fd_, TCSADRAIN, &saved_);
  } while (result != 0 && errno == EINTR);
  active_ = false;
}

unsigned char RawMode::EraseCharacter() const {
  const cc_t erase = saved_.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 0 : static_cast<unsigned char>(erase);
}

}  // namespace zl

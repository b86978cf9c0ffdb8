/*
 * Switches a terminal to raw settings derived from the ones found on it, and back again. The crash
 * restore is armed before the first change and disarmed after the last, so a crash between them
 * still gives the found settings back.
 */
#include "platform/raw_mode.hpp"

#include <unistd.h>

#include <cerrno>

#include "platform/signals.hpp"

namespace zl {
namespace {

bool Apply(int fd, const termios& settings, int when) {
  int result;
  do {
    result = ::tcsetattr(fd, when, &settings);
  } while (result != 0 && errno == EINTR);
  return result == 0;
}

termios RawFrom(const termios& found) {
  termios raw = found;
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // With VMIN 1 and VTIME 0 a blocking read waits, without a timer, for at least one byte.
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

}  // namespace

bool RawMode::Enter(int fd) {
  if (active_) {
    return true;
  }
  // Once this has succeeded, later calls keep the first descriptor and settings, whatever `fd`
  // they pass.
  if (!saved_) {
    if (::tcgetattr(fd, &found_) != 0) {
      return false;
    }
    fd_ = fd;
    saved_ = true;
  }
  ArmSettingsRestore(fd_, found_);
  // TCSADRAIN: output already written still goes out with the old settings.
  if (!Apply(fd_, RawFrom(found_), TCSADRAIN)) {
    DisarmSettingsRestore();
    return false;
  }
  active_ = true;
  return true;
}

void RawMode::Restore(bool waitForOutput) {
  if (!active_) {
    return;
  }
  active_ = false;
  Apply(fd_, found_, waitForOutput ? TCSADRAIN : TCSANOW);
  DisarmSettingsRestore();
}

unsigned char RawMode::EraseCharacter() const {
  // _POSIX_VDISABLE means that no erase character is set, so it is reported as 0.
  const cc_t erase = found_.c_cc[VERASE];
  return erase == _POSIX_VDISABLE ? 0 : static_cast<unsigned char>(erase);
}

}  // namespace zl

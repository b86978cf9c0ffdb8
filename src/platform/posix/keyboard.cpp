#include "platform/posix/keyboard.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <system_error>

#include "console/console_device.hpp"
#include "platform/core/environment.hpp"
#include "platform/posix/character_set.hpp"
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

namespace zl {
namespace {

// The terminal at `fd` opened once more, non-blocking, or -1.
int OpenNonBlocking(int fd) {
  std::array<char, 256> name{};
  struct stat shared {};
  if (::ttyname_r(fd, name.data(), name.size()) != 0 || ::fstat(fd, &shared) != 0) {
    return -1;
  }
  const int own = ::open(name.data(), O_RDONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  struct stat opened {};
  if (own >= 0 && (::fstat(own, &opened) != 0 || opened.st_rdev != shared.st_rdev)) {
    ::close(own);
    return -1;
  }
  return own;
}

}  // namespace

Keyboard::~Keyboard() {
  if (ownFd_ >= 0) {
    ::close(ownFd_);
  }
}

bool Keyboard::Start(TerminalUndoList& undoList) {
  KeyDecoder::Options keys;
  isTerminal_ = ::isatty(options_.fd) == 1;
  if (isTerminal_) {
    const std::optional<termios> found = EnterRawMode(undoList, options_.fd);
    if (!found) {
      return false;
    }
    keys.eraseByte = EraseCharacter(*found);
    ownFd_ = OpenNonBlocking(options_.fd);
  } else {
    keys.newlineIsEnter = true;
  }
  decoder_ = KeyDecoder(keys);
  if (!IsUtf8(options_.characterSet)) {
    transcoder_.emplace(options_.characterSet);
  }
  return true;
}

bool Keyboard::Pending() const {
  return decoder_.Pending() || (transcoder_ && transcoder_->Pending());
}

void Keyboard::Decode(std::span<const std::uint8_t> bytes, std::vector<Key>& keys) {
  if (!transcoder_) {
    decoder_.Feed(bytes, keys);
    return;
  }
  utf8_.clear();
  transcoder_->Feed(bytes, utf8_);
  decoder_.Feed(utf8_, keys);
}

void Keyboard::FinishPending(std::vector<Key>& keys) {
  if (transcoder_) {
    utf8_.clear();
    transcoder_->FinishPending(utf8_);
    decoder_.Feed(utf8_, keys);
  }
  decoder_.FinishPending(keys);
}

Keyboard::Wake Keyboard::Read(std::vector<Key>& queue) {
  std::array<std::uint8_t, 4096> bytes{};
  while (queue.empty()) {
    if (ended_) {
      throw InputClosed{};
    }
    const int fd = ownFd_ >= 0 ? ownFd_ : options_.fd;
    std::array<pollfd, 2> ready{pollfd{fd, POLLIN, 0}, pollfd{SignalWakeFd(), POLLIN, 0}};
    const int timeout = Pending() ? options_.escapeDelayMs : -1;
    const nfds_t count = ready[1].fd >= 0 ? 2 : 1;
    const int polled = ::poll(ready.data(), count, timeout);
    if (polled < 0 && errno != EINTR) {
      throw InputClosed{};
    }
    if (polled < 0 || (count == 2 && (ready[1].revents & POLLIN) != 0)) {
      return Wake::kSignal;
    }
    if (polled == 0) {
      FinishPending(queue);
      continue;
    }
    // Neither read can wait: the own descriptor is non-blocking, and raw
    // mode returns at once from the shared one.
    const ssize_t got = ::read(fd, bytes.data(), bytes.size());
    if (got > 0) {
      Decode(std::span(bytes.data(), static_cast<std::size_t>(got)), queue);
    } else if (isTerminal_) {
      // Nothing there is no end on a terminal: the bytes poll saw went to
      // someone else (the shell, while the program was stopped). Only a
      // hang-up (its window closed) ends, as the SIGHUP that comes with it
      // would, whether or not that is here yet.
      const bool hungUp = (ready[0].revents & (POLLHUP | POLLERR)) != 0;
      if (hungUp || (got < 0 && errno == EIO)) {
        throw Terminated{SIGHUP};
      }
      if (got < 0 && errno != EINTR && errno != EAGAIN) {
        throw std::system_error(errno, std::generic_category(), "reading the terminal");
      }
    } else if (got == 0) {
      // What was left open when the input ended is finished as a timeout
      // would; the keys before it still count.
      ended_ = true;
      FinishPending(queue);
    } else if (errno != EINTR && errno != EAGAIN) {
      throw std::system_error(errno, std::generic_category(), "reading standard input");
    }
  }
  return Wake::kKeys;
}

int EscapeDelayFromEnvironment() {
  constexpr int kDefault = 50;
  // A number beyond either bound means that bound, however far beyond.
  return EnvironmentNumberWithin("ESCDELAY", 0, 60'000).value_or(kDefault);
}

}  // namespace zl

#include "platform/posix/keyboard.hpp"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>

#include "console/console_device.hpp"
#include "platform/core/environment.hpp"
#include "platform/posix/character_set.hpp"
#include "platform/posix/raw_mode.hpp"
#include "platform/posix/signals.hpp"

namespace zl {

bool Keyboard::Start(TerminalUndoList& undoList) {
  KeyDecoder::Options keys;
  isTerminal_ = ::isatty(options_.fd) == 1;
  if (isTerminal_) {
    const std::optional<termios> found = EnterRawMode(undoList, options_.fd);
    if (!found) {
      return false;
    }
    keys.eraseByte = EraseCharacter(*found);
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
    std::array<pollfd, 2> ready{pollfd{options_.fd, POLLIN, 0}, pollfd{SignalWakeFd(), POLLIN, 0}};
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
    } else {
      const ssize_t got = ::read(options_.fd, bytes.data(), bytes.size());
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      if (isTerminal_ && (got == 0 || (got < 0 && errno == EIO))) {
        // The terminal hung up (its window closed): whether or not the
        // SIGHUP that comes with it is here yet, end as it would.
        throw Terminated{SIGHUP};
      }
      if (got <= 0) {
        // What was left open when the input ended is finished as a timeout
        // would; the keys before it still count.
        ended_ = true;
        FinishPending(queue);
      } else {
        Decode(std::span(bytes.data(), static_cast<std::size_t>(got)), queue);
      }
    }
  }
  return Wake::kKeys;
}

int EscapeDelayFromEnvironment() {
  constexpr int kDefault = 50;
  const std::optional<int> value = EnvironmentNumber("ESCDELAY");
  if (!value || *value < 0) {
    return kDefault;
  }
  return std::min(*value, 60'000);
}

}  // namespace zl

/*
 * Draws frames to one descriptor and turns bytes read from another into keys. Start comes before
 * the first wait, since it sets raw mode and configures the decoder. WaitForKey then draws and
 * reads only when its queue is empty, with ReadKeys filling that queue through the decoder.
 * Finish, or Restore where no last frame is wanted, undoes the output and the mode; outputTouched_
 * tells both whether there is output to undo.
 */
#include "platform/terminal_device.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "platform/fd_io.hpp"

namespace zl {

TerminalDevice::TerminalDevice(Options options) : options_(options) {
  renderer_.SetVisibleArea(options.rows, options.columns);
}

TerminalDevice::~TerminalDevice() {
  Restore();
}

bool TerminalDevice::Start() {
  if (!rawMode_.Enter(options_.inputFd)) {
    return false;
  }
  KeyDecoder::Options keys;
  if (const unsigned char erase = rawMode_.EraseCharacter();
      erase != 0 && (erase < 0x20 || erase == 0x7F) && erase != '\r' && erase != 0x1B) {
    // Only a control byte can be an erase key here; a printable one would
    // make a letter unusable.
    keys.eraseByte = erase;
  }
  decoder_ = KeyDecoder(keys);
  return true;
}

void TerminalDevice::SendFrame(const TextScreen& screen) {
  frame_.clear();
  renderer_.RenderFrame(screen, frame_);
  if (!frame_.empty()) {
    // Set before the write, so that Restore also undoes a frame that went out only in part.
    outputTouched_ = true;
    WriteAll(options_.outputFd, frame_);
  }
}

Key TerminalDevice::WaitForKey(const TextScreen& screen) {
  // One read can yield several keys; those left over are handed out without drawing in between.
  if (queued_.empty()) {
    SendFrame(screen);
    ReadKeys();
  }
  const Key key = queued_.front();
  queued_.pop_front();
  return key;
}

void TerminalDevice::ReadKeys() {
  std::array<std::uint8_t, 4096> bytes{};
  while (queued_.empty()) {
    pollfd ready{options_.inputFd, POLLIN, 0};
    // With bytes pending, the wait ends after escapeDelayMs, 50 by default, and Timeout settles
    // them; otherwise -1 blocks until input or a signal.
    const int timeout = decoder_.Pending() ? options_.escapeDelayMs : -1;
    const int polled = ::poll(&ready, 1, timeout);
    if (polled < 0) {
      if (errno == EINTR) {
        continue;
      }
      throw InputClosed{};
    }
    decoded_.clear();
    if (polled == 0) {
      decoder_.Timeout(decoded_);
    } else {
      const ssize_t got = ::read(options_.inputFd, bytes.data(), bytes.size());
      if (got < 0 && (errno == EINTR || errno == EAGAIN)) {
        continue;
      }
      // Zero is the end of input, so waiting on would give no key.
      if (got <= 0) {
        throw InputClosed{};
      }
      decoder_.Feed(std::span(bytes.data(), static_cast<std::size_t>(got)), decoded_);
    }
    queued_.insert(queued_.end(), decoded_.begin(), decoded_.end());
  }
}

void TerminalDevice::Finish(const TextScreen& screen) {
  if (outputTouched_) {
    frame_.clear();
    renderer_.RenderFrame(screen, frame_);
    renderer_.RenderFinal(screen, frame_);
    WriteAll(options_.outputFd, frame_);
    outputTouched_ = false;
  }
  rawMode_.Restore();
}

void TerminalDevice::Restore() {
  if (outputTouched_) {
    // Best effort: this runs on the way out of a failure.
    const std::string_view restore = FrameRenderer::kRestoreSequence;
    [[maybe_unused]] const ssize_t ignored =
        ::write(options_.outputFd, restore.data(), restore.size());
    outputTouched_ = false;
  }
  rawMode_.Restore();
}

int EscapeDelayFromEnvironment() {
  constexpr int kDefault = 50;
  const char* text = std::getenv("ESCDELAY");
  if (text == nullptr || *text == '\0') {
    return kDefault;
  }
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, value);
  // The whole value must be a number: "12ms" stops short of the end and gives 50, as do "-5" and a
  // value too big for int, while "90000" is cut to 60000.
  if (error != std::errc{} || rest != end || value < 0) {
    return kDefault;
  }
  return std::min(value, 60'000);
}

}  // namespace zl

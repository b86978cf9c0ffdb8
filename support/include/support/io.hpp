#pragma once

// Talking to a child process through descriptors, always with a deadline:
// a program that hangs makes the caller fail, never wait for ever.

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace zl::support {

using Clock = std::chrono::steady_clock;
using Deadline = Clock::time_point;

inline Deadline After(Clock::duration wait) {
  return Clock::now() + wait;
}

// Only a guard against a program that hangs, so that the caller fails
// instead of waiting for ever; no result depends on it.
inline constexpr std::chrono::seconds kStuck{30};

// One descriptor the child writes to, and everything read from it so far.
struct Received {
  int fd = -1;
  std::string bytes{};
  // End of file, or EIO from a pty master whose other side has closed.
  bool ended = false;
  // Never reads past this size, so that what follows a known frame stays
  // unread for the next reader.
  std::size_t limit = std::string::npos;
};

enum class IoResult {
  kDone,      // all written, or the awaited output came
  kTimedOut,  // the deadline passed first
  kEnded,     // the other side has gone (every output ended; the input closed)
  kFailed,    // the descriptor gave an error
};

// Writes all of `bytes` to `fd`, again on short writes, EINTR and a full
// non-blocking descriptor, until the deadline. Meanwhile reads what arrives
// on `meanwhile`, so that a child blocked on its output cannot block us.
IoResult WriteAll(int fd, std::string_view bytes, Deadline deadline,
                  std::initializer_list<Received*> meanwhile = {});

// Reads from `from` until `done()` holds, every one of them has ended, or the
// deadline passes. `done` is asked first, and after each read; what has
// already come is read even at a deadline that has passed, so After(0)
// takes what is there without waiting.
IoResult ReadUntil(std::initializer_list<Received*> from, const std::function<bool()>& done,
                   Deadline deadline);
IoResult ReadUntil(Received& from, const std::function<bool(const std::string&)>& done,
                   Deadline deadline);
// Reads until every one of `from` has ended.
IoResult ReadToEnd(std::initializer_list<Received*> from, Deadline deadline);

}  // namespace zl::support

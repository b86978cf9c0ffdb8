#include "support/io.hpp"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <vector>

namespace zl::support {
namespace {

int MillisecondsUntil(Deadline deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1000));
}

bool Readable(const Received& stream) {
  return stream.fd >= 0 && !stream.ended && stream.bytes.size() < stream.limit;
}

// One read of what `poll` said is there; false on an error other than the
// other side's end.
bool ReadOnce(Received& stream) {
  // Left uninitialised: read fills what is used, and clearing 64 KiB for
  // each read would show in the echo timings.
  std::array<char, 65536> buffer;  // NOLINT(cppcoreguidelines-pro-type-member-init)
  const std::size_t room = std::min(buffer.size(), stream.limit - stream.bytes.size());
  const ssize_t got = ::read(stream.fd, buffer.data(), room);
  if (got > 0) {
    stream.bytes.append(buffer.data(), static_cast<std::size_t>(got));
  } else if (got == 0 || errno == EIO) {
    stream.ended = true;
  } else if (errno != EINTR && errno != EAGAIN) {
    stream.ended = true;
    return false;
  }
  return true;
}

// Waits until one of `streams` is readable or `fd` (when not -1) is
// writable, reading what came; the poll's result flags for `fd`.
short PollOnce(const std::vector<Received*>& streams, int fd, Deadline deadline, bool& failed) {
  std::vector<pollfd> polled;
  for (Received* stream : streams) {
    polled.push_back({Readable(*stream) ? stream->fd : -1, POLLIN, 0});
  }
  polled.push_back({fd, POLLOUT, 0});
  if (::poll(polled.data(), polled.size(), MillisecondsUntil(deadline)) < 0) {
    failed = errno != EINTR;
    return 0;
  }
  for (std::size_t i = 0; i < streams.size(); ++i) {
    if (polled[i].revents != 0 && !ReadOnce(*streams[i])) {
      failed = true;
    }
  }
  return polled.back().revents;
}

bool AllEnded(const std::vector<Received*>& streams) {
  return std::none_of(streams.begin(), streams.end(),
                      [](const Received* stream) { return Readable(*stream); });
}

}  // namespace

IoResult WriteAll(int fd, std::string_view bytes, Deadline deadline,
                  std::initializer_list<Received*> meanwhile) {
  const std::vector<Received*> streams(meanwhile);
  while (!bytes.empty()) {
    bool failed = false;
    const short ready = PollOnce(streams, fd, deadline, failed);
    if (failed) {
      return IoResult::kFailed;
    }
    if ((ready & (POLLOUT | POLLERR | POLLHUP)) != 0) {
      const ssize_t written = ::write(fd, bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
        continue;
      }
      if (written < 0 && (errno == EPIPE || errno == EIO)) {
        return IoResult::kEnded;
      }
      if (written < 0 && errno != EAGAIN && errno != EINTR) {
        return IoResult::kFailed;
      }
    }
    if (Clock::now() >= deadline) {
      return IoResult::kTimedOut;
    }
  }
  return IoResult::kDone;
}

IoResult ReadUntil(std::initializer_list<Received*> from, const std::function<bool()>& done,
                   Deadline deadline) {
  const std::vector<Received*> streams(from);
  // One poll even at a deadline already past, so that a deadline of now
  // reads what is there without waiting.
  bool expired = false;
  for (;;) {
    if (done()) {
      return IoResult::kDone;
    }
    if (AllEnded(streams)) {
      return IoResult::kEnded;
    }
    if (expired) {
      return IoResult::kTimedOut;
    }
    expired = Clock::now() >= deadline;
    bool failed = false;
    PollOnce(streams, -1, deadline, failed);
    if (failed) {
      return IoResult::kFailed;
    }
  }
}

IoResult ReadUntil(Received& from, const std::function<bool(const std::string&)>& done,
                   Deadline deadline) {
  return ReadUntil(
      {&from}, [&] { return done(from.bytes); }, deadline);
}

IoResult ReadToEnd(std::initializer_list<Received*> from, Deadline deadline) {
  const IoResult result = ReadUntil(
      from, [] { return false; }, deadline);
  return result == IoResult::kEnded ? IoResult::kDone : result;
}

}  // namespace zl::support

#include "platform/posix/fd_io.hpp"

#include "platform/posix/signals.hpp"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

namespace zl {

void WriteAll(int fd, std::string_view bytes, std::string_view destination) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) {
      // Only an ending signal or the way out's deadline interrupts a write
      // (the others restart it): output that waits must not hold the end.
      if (WayOutDeadlinePassed()) {
        throw std::system_error(ETIMEDOUT, std::generic_category(),
                                "writing to " + std::string(destination));
      }
      if (const int ending = PendingTermination(); ending != 0) {
        throw Terminated{ending};
      }
      continue;
    }
    if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // Someone left the descriptor non-blocking; wait until it takes more.
      pollfd ready{fd, POLLOUT, 0};
      ::poll(&ready, 1, -1);
      continue;
    }
    throw std::system_error(written < 0 ? errno : EIO, std::generic_category(),
                            "writing to " + std::string(destination));
  }
}

}  // namespace zl

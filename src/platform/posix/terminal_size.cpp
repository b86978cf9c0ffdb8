/*
 * Settles a terminal's rows and columns one by one, so the kernel may supply one while the other
 * falls back.
 */
#include "platform/posix/terminal_size.hpp"

#include <sys/ioctl.h>

#include <optional>

#include "platform/core/environment.hpp"

namespace zl {
namespace {

constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;

int Dimension(int kernel, std::optional<int> environment, int fallback) {
  if (kernel > 0) {
    return kernel;
  }
  if (environment && *environment > 0) {
    return *environment;
  }
  return fallback;
}

}  // namespace

TerminalSize ReadTerminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) {
    // Zeroing both dimensions sends a failed call down the same fallback path as a kernel that
    // reports 0.
    size = {};
  }
  return {.rows = Dimension(size.ws_row, EnvironmentNumber("LINES"), kDefaultRows),
          .columns = Dimension(size.ws_col, EnvironmentNumber("COLUMNS"), kDefaultColumns)};
}

}  // namespace zl

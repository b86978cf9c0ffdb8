#include "platform/posix/terminal_size.hpp"

#include <sys/ioctl.h>

#include <charconv>
#include <cstdlib>
#include <cstring>

namespace zl {
namespace {

constexpr int kDefaultRows = 24;
constexpr int kDefaultColumns = 80;

int Dimension(int kernel, const char* environment, int fallback) {
  if (kernel > 0) {
    return kernel;
  }
  if (environment != nullptr) {
    int value = 0;
    const char* end = environment + std::strlen(environment);
    const auto [rest, error] = std::from_chars(environment, end, value);
    if (error == std::errc{} && rest == end && value > 0) {
      return value;
    }
  }
  return fallback;
}

}  // namespace

TerminalSize ReadTerminalSize(int fd) {
  winsize size{};
  if (::ioctl(fd, TIOCGWINSZ, &size) != 0) {
    size = {};
  }
  return {.rows = Dimension(size.ws_row, std::getenv("LINES"), kDefaultRows),
          .columns = Dimension(size.ws_col, std::getenv("COLUMNS"), kDefaultColumns)};
}

}  // namespace zl

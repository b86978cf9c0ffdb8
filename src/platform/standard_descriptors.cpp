#include "platform/standard_descriptors.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zl {
namespace {

bool IsClosed(int fd) {
  return ::fcntl(fd, F_GETFD) == -1 && errno == EBADF;
}

}  // namespace

bool OpenClosedStandardDescriptors(ClosedStandardDescriptors& closed) {
  closed.input = IsClosed(STDIN_FILENO);
  closed.output = IsClosed(STDOUT_FILENO);
  closed.error = IsClosed(STDERR_FILENO);
  const bool wasClosed[] = {closed.input, closed.output, closed.error};
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // The ones below are open by now, so open() takes exactly this one.
    if (wasClosed[fd] && ::open("/dev/null", O_RDWR) != fd) {
      return false;
    }
  }
  return true;
}

}  // namespace zl

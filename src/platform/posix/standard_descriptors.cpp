#include "platform/posix/standard_descriptors.hpp"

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
  const bool wasClosed[] = {IsClosed(STDIN_FILENO), IsClosed(STDOUT_FILENO),
                            IsClosed(STDERR_FILENO)};
  closed.input = wasClosed[STDIN_FILENO];
  closed.output = wasClosed[STDOUT_FILENO];
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    // The ones below are open by now, so open() takes exactly this one.
    if (wasClosed[fd] && ::open("/dev/null", O_RDWR) != fd) {
      return false;
    }
  }
  return true;
}

}  // namespace zl

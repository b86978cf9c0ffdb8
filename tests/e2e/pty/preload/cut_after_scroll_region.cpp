// Preloaded into the program: the first write that sets the scroll region
// goes out only up to that sequence, and then the way out under test
// begins there, as a crash or a failure would cut the frame.
//
// ZL_CUT_WITH: a signal number to raise, or "fail" for a write that fails
// with EIO. Every other write passes through.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

using WriteFunction = ssize_t (*)(int, const void*, size_t);

WriteFunction realWrite = nullptr;
std::atomic<bool> cut{false};

// Looked up before main, so that no handler has to.
[[gnu::constructor]] void FindRealWrite() {
  realWrite = reinterpret_cast<WriteFunction>(::dlsym(RTLD_NEXT, "write"));
}

}  // namespace

extern "C" ssize_t write(int fd, const void* data, size_t size) {
  constexpr std::string_view kRegion = "\x1b[1;24r";
  const std::string_view bytes(static_cast<const char*>(data), size);
  const std::size_t at = bytes.find(kRegion);
  if (at == std::string_view::npos || cut.exchange(true)) {
    return realWrite(fd, data, size);
  }
  const std::size_t sent = at + kRegion.size();
  for (std::size_t done = 0; done < sent;) {
    const ssize_t written = realWrite(fd, bytes.data() + done, sent - done);
    if (written <= 0) {
      return written;
    }
    done += static_cast<std::size_t>(written);
  }
  const char* with = std::getenv("ZL_CUT_WITH");
  if (with != nullptr && std::strcmp(with, "fail") == 0) {
    errno = EIO;
    return -1;
  }
  ::raise(with != nullptr ? std::atoi(with) : SIGUSR1);
  return static_cast<ssize_t>(sent);
}

// Preloaded into the program: the first read of a terminal stops the program
// (SIGSTOP) just before it reads, where a stop sent from outside lands only
// now and then: after the poll that saw the typed bytes, before the read
// that would take them. Once continued, the read goes on as it would.

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>

namespace {

using ReadFunction = ssize_t (*)(int, void*, size_t);

ReadFunction realRead = nullptr;
std::atomic<bool> stopped{false};

[[gnu::constructor]] void FindRealRead() {
  realRead = reinterpret_cast<ReadFunction>(::dlsym(RTLD_NEXT, "read"));
}

}  // namespace

extern "C" ssize_t read(int fd, void* data, size_t size) {
  if (::isatty(fd) == 1 && !stopped.exchange(true)) {
    ::raise(SIGSTOP);
  }
  return realRead(fd, data, size);
}

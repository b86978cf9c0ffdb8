#include "pty_child.hpp"

#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zl::bench {
namespace {

bool Dropped(const char* entry) {
  for (const char* name : {"TERM=", "NO_COLOR=", "ESCDELAY=", "COLUMNS=", "LINES=", "LC_ALL="}) {
    if (std::strncmp(entry, name, std::strlen(name)) == 0) {
      return true;
    }
  }
  return false;
}

std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

PtyChild::PtyChild(const std::vector<std::string>& argv) {
  std::vector<std::string> arguments = argv;
  std::vector<std::string> environment{"TERM=xterm", "LC_ALL=C.UTF-8"};
  for (char** entry = environ; *entry != nullptr; ++entry) {
    if (!Dropped(*entry)) {
      environment.emplace_back(*entry);
    }
  }
  // Everything the child needs is ready before the fork.
  const std::vector<char*> argPointers = Pointers(arguments);
  const std::vector<char*> envPointers = Pointers(environment);
  winsize size{};
  size.ws_row = 25;
  size.ws_col = 80;
  pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) {
    throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  }
  if (pid_ == 0) {
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argPointers[0], argPointers.data(), envPointers.data());
    ::_exit(127);
  }
}

PtyChild::~PtyChild() {
  End();
}

void PtyChild::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t wrote = ::write(master_, bytes.data(), bytes.size());
    if (wrote < 0 && errno == EINTR) {
      continue;
    }
    if (wrote <= 0) {
      throw std::runtime_error(std::string("writing to the pty: ") + std::strerror(errno));
    }
    bytes.remove_prefix(static_cast<std::size_t>(wrote));
  }
}

bool PtyChild::ReadExactly(std::size_t count, std::string& into, int stuckMs) {
  char buffer[8192];
  while (count > 0) {
    pollfd ready{master_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, stuckMs);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled <= 0) {
      return false;
    }
    const ssize_t got = ::read(master_, buffer, std::min(count, sizeof buffer));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    into.append(buffer, static_cast<std::size_t>(got));
    count -= static_cast<std::size_t>(got);
  }
  return true;
}

bool PtyChild::ReadToEnd(std::string& into, int stuckMs) {
  char buffer[8192];
  for (;;) {
    pollfd ready{master_, POLLIN, 0};
    const int polled = ::poll(&ready, 1, stuckMs);
    if (polled < 0 && errno == EINTR) {
      continue;
    }
    if (polled == 0) {
      return false;
    }
    const ssize_t got = ::read(master_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return true;
    }
    into.append(buffer, static_cast<std::size_t>(got));
  }
}

void PtyChild::End() {
  if (master_ >= 0) {
    ::close(master_);
    master_ = -1;
  }
  if (pid_ <= 0) {
    return;
  }
  for (int tries = 0; tries < 3000; ++tries) {
    int status = 0;
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == pid_ || (done < 0 && errno != EINTR)) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

}  // namespace zl::bench

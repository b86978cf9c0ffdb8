#include "pty_host.hpp"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <stdexcept>

namespace stress {
namespace {

winsize SizeOf(int rows, int columns) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  return size;
}

void CloseOnExec(int fd) {
  ::fcntl(fd, F_SETFD, FD_CLOEXEC);
}

int MillisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  return static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 1000));
}

}  // namespace

PtyHost::PtyHost(int rows, int columns, std::function<void(std::string_view)> output)
    : output_(std::move(output)) {
  winsize size = SizeOf(rows, columns);
  if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
    throw std::runtime_error("openpty failed");
  }
  CloseOnExec(master_);
  CloseOnExec(slave_);
  ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyHost::~PtyHost() {
  Kill();
  ::close(master_);
  ::close(slave_);
}

void PtyHost::SetSize(int rows, int columns) {
  const winsize size = SizeOf(rows, columns);
  if (::ioctl(master_, TIOCSWINSZ, &size) != 0) {
    throw std::runtime_error("TIOCSWINSZ failed");
  }
}

termios PtyHost::Settings() const {
  termios settings{};
  if (::tcgetattr(slave_, &settings) != 0) {
    throw std::runtime_error("tcgetattr failed");
  }
  return settings;
}

void PtyHost::SetSettings(const termios& settings) {
  if (::tcsetattr(slave_, TCSANOW, &settings) != 0) {
    throw std::runtime_error("tcsetattr failed");
  }
}

void PtyHost::FlushInput() {
  ::tcflush(slave_, TCIFLUSH);
}

void PtyHost::Start(const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
  // Prepared before fork: after it, the child makes only async-signal-safe calls.
  std::vector<std::string> argStrings = arguments;
  std::vector<std::string> envStrings = environment;
  std::vector<char*> argv;
  for (std::string& a : argStrings) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (std::string& e : envStrings) {
    envp.push_back(e.data());
  }
  envp.push_back(nullptr);

  status_.reset();
  pid_ = ::fork();
  if (pid_ < 0) {
    throw std::runtime_error("fork failed");
  }
  if (pid_ == 0) {
    // A session of its own with the slave as controlling terminal, as a
    // shell gives a command it runs in the foreground.
    ::setsid();
    ::ioctl(slave_, TIOCSCTTY, 0);
    ::dup2(slave_, STDIN_FILENO);
    ::dup2(slave_, STDOUT_FILENO);
    ::dup2(slave_, STDERR_FILENO);
    ::signal(SIGPIPE, SIG_DFL);
    ::execve(argv[0], argv.data(), envp.data());
    ::_exit(127);
  }
}

std::optional<int> PtyHost::ExitStatus() {
  if (!status_ && pid_ > 0) {
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
      status_ = status;
    }
  }
  return status_;
}

void PtyHost::Kill() {
  if (pid_ > 0 && !ExitStatus()) {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    status_ = status;
  }
}

void PtyHost::ReadAvailable() {
  std::array<char, 65536> buffer{};
  for (;;) {
    const ssize_t got = ::read(master_, buffer.data(), buffer.size());
    if (got > 0) {
      output_(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
      continue;
    }
    if (got < 0 && errno == EINTR) {
      continue;
    }
    return;  // EAGAIN: nothing more for now
  }
}

bool PtyHost::Pump(std::chrono::milliseconds wait) {
  pollfd ready{master_, POLLIN, 0};
  const int polled = ::poll(&ready, 1, static_cast<int>(wait.count()));
  if (polled <= 0 || (ready.revents & POLLIN) == 0) {
    return false;
  }
  ReadAvailable();
  return true;
}

bool PtyHost::Send(std::string_view bytes, Clock::time_point deadline) {
  while (!bytes.empty()) {
    pollfd ready{master_, POLLIN | POLLOUT, 0};
    const int polled = ::poll(&ready, 1, MillisecondsUntil(deadline));
    if (polled < 0 && errno != EINTR) {
      return false;
    }
    if ((ready.revents & POLLIN) != 0) {
      ReadAvailable();
    }
    if ((ready.revents & POLLOUT) != 0) {
      const ssize_t written = ::write(master_, bytes.data(), bytes.size());
      if (written > 0) {
        bytes.remove_prefix(static_cast<std::size_t>(written));
        continue;
      }
      if (written < 0 && errno != EAGAIN && errno != EINTR) {
        return false;
      }
    }
    if (Clock::now() >= deadline) {
      return false;
    }
  }
  return true;
}

}  // namespace stress

/*
 * Turns Options into a running child and later collects its end. The constructor builds the
 * arguments, environment, program path and descriptors, then forks; the child rearranges its
 * standard descriptors and execs, while the parent drops the child's ends and keeps its own ends
 * of the pipes. Reap stores the status in exit_, and from then on Reap and Kill answer from it
 * without using the pid again. The destructor goes through Kill too.
 */
#include "support/subprocess.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/personality.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace zl::support {
namespace {

[[noreturn]] void Throw(const std::string& what) {
  throw std::runtime_error(what + ": " + std::strerror(errno));
}

void CloseFd(int& fd) {
  if (fd >= 0) {
    ::close(fd);
    fd = -1;
  }
}

// The null-terminated array that execve wants. The pointers lead into `strings`, which must
// therefore stay alive and unchanged while they are in use.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) {
    pointers.push_back(text.data());
  }
  pointers.push_back(nullptr);
  return pointers;
}

std::vector<std::string> Environment(const Subprocess::Options& options) {
  std::map<std::string, std::string> variables;
  if (options.inheritEnvironment) {
    for (char** entry = environ; *entry != nullptr; ++entry) {
      const std::string_view variable = *entry;
      const std::size_t equals = variable.find('=');
      // emplace keeps the first of two entries with the same name, and an entry without '='
      // becomes a variable with an empty value. The options are applied afterwards, so they win
      // over what was inherited.
      variables.emplace(variable.substr(0, equals),
                        equals == std::string_view::npos ? "" : variable.substr(equals + 1));
    }
  }
  for (const auto& [name, value] : options.environment) {
    if (value) {
      variables[name] = *value;
    } else {
      variables.erase(name);
    }
  }
  std::vector<std::string> entries;
  for (const auto& [name, value] : variables) {
    entries.push_back(name + "=" + value);
  }
  return entries;
}

// execvp's search, done here because after fork it could allocate.
std::string ProgramPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (name.find('/') != std::string::npos || path == nullptr) {
    return name;
  }
  std::string_view directories = path;
  while (true) {
    const std::size_t colon = directories.find(':');
    const std::string_view directory = directories.substr(0, colon);
    // An empty part of PATH means the current directory: for "ls" and a PATH of "/bin::/usr/bin"
    // the candidates are /bin/ls, ./ls and /usr/bin/ls, in that order.
    const std::string candidate =
        (directory.empty() ? std::string(".") : std::string(directory)) + "/" + name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) {
      // Nothing matched: the bare name goes to execve, and if that fails the child exits with 127.
      return name;
    }
    directories.remove_prefix(colon + 1);
  }
}

// The child's descriptor for one stream (-1: inherited), and the parent's end
// of a pipe.
struct Prepared {
  int child = -1;
  int parent = -1;
};

// Inherited and closed streams both come back as -1; ChildSetUp::closed tells them apart later.
Prepared Prepare(const Stream& stream, bool isInput, const PseudoTerminal* terminal) {
  Prepared prepared;
  switch (stream.kind) {
    case Stream::Kind::kInherited:
    case Stream::Kind::kClosed:
      break;
    case Stream::Kind::kPipe: {
      std::array<int, 2> ends{};
      if (::pipe2(ends.data(), O_CLOEXEC) != 0) {
        Throw("pipe2");
      }
      // A pipe is read from ends[0] and written to ends[1], so the child gets the reading end for
      // its input and the writing end for its outputs. Only the parent's end is made non-blocking;
      // the child's program sees an ordinary blocking pipe.
      prepared.child = isInput ? ends[0] : ends[1];
      prepared.parent = isInput ? ends[1] : ends[0];
      ::fcntl(prepared.parent, F_SETFL, ::fcntl(prepared.parent, F_GETFL) | O_NONBLOCK);
      break;
    }
    case Stream::Kind::kFile:
      prepared.child =
          ::open(stream.path.c_str(),
                 isInput ? O_RDONLY | O_CLOEXEC : O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (prepared.child < 0) {
        Throw("open " + stream.path);
      }
      break;
    case Stream::Kind::kTerminal:
      if (terminal == nullptr || terminal->slave() < 0) {
        throw std::runtime_error("a terminal stream without a terminal's slave side");
      }
      // Each stream gets a duplicate of its own, so that closing stream.child later leaves the
      // terminal's own slave descriptor open. Asking for a number above 2 keeps it clear of the
      // standard descriptors from the outset.
      prepared.child = ::fcntl(terminal->slave(), F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      if (prepared.child < 0) {
        Throw("dup");
      }
      break;
  }
  return prepared;
}

// The three streams' descriptors, made before fork. A descriptor made here
// could have one of the standard numbers (when ours were closed) and be
// overwritten by the dup2 of another: it is moved out of their way, and dup2
// then also clears its close-on-exec flag.
std::array<Prepared, 3> PrepareStreams(const Subprocess::Options& options) {
  std::array<Prepared, 3> streams{};
  try {
    streams[0] = Prepare(options.input, true, options.terminal);
    streams[1] = Prepare(options.output, false, options.terminal);
    streams[2] = Prepare(options.errors, false, options.terminal);
  } catch (...) {
    // Streams not prepared yet still hold -1, which CloseFd skips, so this closes just what was
    // opened before the failure.
    for (Prepared& stream : streams) {
      CloseFd(stream.child);
      CloseFd(stream.parent);
    }
    throw;
  }
  for (Prepared& stream : streams) {
    if (stream.child >= 0 && stream.child <= STDERR_FILENO) {
      const int moved = ::fcntl(stream.child, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
      ::close(stream.child);
      stream.child = moved;
    }
  }
  return streams;
}

// Everything the child needs between fork and exec, made before fork.
struct ChildSetUp {
  // The pointers and the reference to the streams borrow from the constructor's locals, which live
  // on through the fork.
  const char* program;
  char* const* argv;
  char* const* envp;
  const std::array<Prepared, 3>& streams;
  std::array<bool, 3> closed;
  bool onTerminal;
  bool controllingTerminal;
  int slave;
  bool fixedAddressLayout;
  sigset_t noSignals{};
};

// In the child, from fork to exec: async-signal-safe calls only.
[[noreturn]] void ExecChild(const ChildSetUp& setUp) {
  if (setUp.fixedAddressLayout) {
    ::personality(ADDR_NO_RANDOMIZE);
  }
  // The new session must come first: only a session leader that has no controlling terminal can
  // take one with TIOCSCTTY.
  if (setUp.onTerminal) {
    ::setsid();
    if (setUp.controllingTerminal) {
      ::ioctl(setUp.slave, TIOCSCTTY, 0);
    }
  }
  // A stream with child -1 that is not marked closed is left alone, and so stays the parent's
  // descriptor.
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    const auto index = static_cast<std::size_t>(fd);
    if (setUp.closed[index]) {
      ::close(fd);
    } else if (setUp.streams[index].child >= 0) {
      ::dup2(setUp.streams[index].child, fd);
    }
  }
  // The parent may ignore SIGPIPE or block signals in the thread that
  // forked; the program must start with the defaults.
  ::signal(SIGPIPE, SIG_DFL);
  ::sigprocmask(SIG_SETMASK, &setUp.noSignals, nullptr);
  ::execve(setUp.program, setUp.argv, setUp.envp);
  ::_exit(127);
}

}  // namespace

int ExitStatus::Code() const {
  if (WIFEXITED(status)) {
    return WEXITSTATUS(status);
  }
  // A child ended by SIGKILL (9) gives 137, which an exit with status 137 gives as well;
  // ExitedWith tells the two apart.
  return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool ExitStatus::ExitedWith(int code) const {
  return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

Subprocess::Subprocess(const Options& options) {
  if (options.argv.empty()) {
    throw std::runtime_error("a subprocess without a program");
  }
  // Copied because argv takes pointers to non-const characters, while the options are const.
  std::vector<std::string> arguments = options.argv;
  std::vector<std::string> environment = Environment(options);
  const std::string program = ProgramPath(arguments.front());
  const std::vector<char*> argv = Pointers(arguments);
  const std::vector<char*> envp = Pointers(environment);
  std::array<Prepared, 3> streams = PrepareStreams(options);
  ChildSetUp setUp{
      .program = program.c_str(),
      .argv = argv.data(),
      .envp = envp.data(),
      .streams = streams,
      .closed = {options.input.kind == Stream::Kind::kClosed,
                 options.output.kind == Stream::Kind::kClosed,
                 options.errors.kind == Stream::Kind::kClosed},
      .onTerminal = options.input.kind == Stream::Kind::kTerminal ||
                    options.output.kind == Stream::Kind::kTerminal ||
                    options.errors.kind == Stream::Kind::kTerminal,
      .controllingTerminal = options.controllingTerminal,
      .slave = options.terminal != nullptr ? options.terminal->slave() : -1,
      .fixedAddressLayout = options.fixedAddressLayout,
  };
  sigemptyset(&setUp.noSignals);

  pid_ = ::fork();
  if (pid_ < 0) {
    Throw("fork");
  }
  // ExecChild never returns, so everything below runs in the parent alone.
  if (pid_ == 0) {
    ExecChild(setUp);
  }
  // If the call fails, pidfd_ is -1 and Reap falls back to short sleeps.
  pidfd_ = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
  for (Prepared& stream : streams) {
    // The parent must not keep the writing ends of the output pipes: while it held one, reading
    // would never come to an end, even after the child had gone.
    CloseFd(stream.child);
  }
  input_ = streams[0].parent;
  output_.fd = streams[1].parent;
  errors_.fd = streams[2].parent;
}

Subprocess::~Subprocess() {
  CloseInput();
  try {
    Kill();
  } catch (const std::exception&) {
    // Nothing more to do for a child that will not end.
  }
  CloseFd(output_.fd);
  CloseFd(errors_.fd);
  CloseFd(pidfd_);
}

void Subprocess::CloseInput() {
  CloseFd(input_);
}

std::optional<ExitStatus> Subprocess::Reap(Deadline deadline) {
  while (!exit_) {
    ExitStatus exit;
    rusage usage{};
    // WNOHANG makes this a look, returning 0 while the child runs. It comes before the deadline
    // check, so even a deadline already past gets one look.
    const pid_t done = ::wait4(pid_, &exit.status, WNOHANG, &usage);
    if (done == pid_) {
      exit.maxRssKb = usage.ru_maxrss;
      exit_ = exit;
      break;
    }
    if (done < 0 && errno != EINTR) {
      Throw("wait4");
    }
    // Rounded up, so that 0.4 ms left becomes a wait of 1 ms and not a zero that would give up
    // early.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      break;
    }
    if (pidfd_ >= 0) {
      // A pidfd becomes readable when its process ends, so this wakes at once. A wait lasts at
      // most a second, and the loop then checks again.
      pollfd ended{pidfd_, POLLIN, 0};
      ::poll(&ended, 1,
             static_cast<int>(std::min<std::chrono::milliseconds::rep>(left.count(), 1000)));
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  }
  return exit_;
}

ExitStatus Subprocess::Kill() {
  // Until it is reaped, even a child that has ended keeps its pid, so the signal cannot reach an
  // unrelated process; once exit_ is set, the number may be reused.
  if (!exit_) {
    ::kill(pid_, SIGKILL);
    // A killed process ends; only one stuck in the kernel could take long.
    if (!Reap(After(std::chrono::seconds(30)))) {
      throw std::runtime_error("a killed child did not end");
    }
  }
  return *exit_;
}

}  // namespace zl::support

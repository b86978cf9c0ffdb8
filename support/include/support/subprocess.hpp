#pragma once

// A child process, started the one way every test, benchmark and stress run
// starts one: everything it needs is made ready before fork, so that between
// fork and exec the child makes only async-signal-safe calls (the parent may
// have threads, and another thread may hold the allocator's lock).

#include <sys/types.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/io.hpp"
#include "support/pseudo_terminal.hpp"

namespace zl::support {

// Where one of the child's standard descriptors goes.
struct Stream {
  enum class Kind { kInherited, kPipe, kFile, kTerminal, kClosed };
  Kind kind = Kind::kInherited;
  std::string path;  // kFile: read for input, created or truncated for output

  static Stream Inherited() { return {}; }
  // The parent's end is non-blocking: input() or output() and errors().
  static Stream Pipe() { return {Kind::kPipe, {}}; }
  static Stream File(std::string path) { return {Kind::kFile, std::move(path)}; }
  // The slave side of Options::terminal.
  static Stream Terminal() { return {Kind::kTerminal, {}}; }
  // Not open at all when the program starts, as a careless parent leaves it.
  static Stream Closed() { return {Kind::kClosed, {}}; }
};

struct ExitStatus {
  int status = 0;     // as wait4 gives it
  long maxRssKb = 0;  // the child's peak resident set
  // The exit status, or 128 + the signal that ended it, as a shell shows it.
  int Code() const;
  bool ExitedWith(int code) const;
};

class Subprocess {
 public:
  struct Options {
    // argv[0] is looked up on PATH (ours) when it holds no '/'.
    std::vector<std::string> argv = {};
    // Starts from this process's environment, or from an empty one.
    bool inheritEnvironment = true;
    // Set to the value, or removed when there is none.
    std::map<std::string, std::optional<std::string>> environment = {};
    Stream input = {};
    Stream output = {};
    Stream errors = {};
    // For Stream::Terminal(). A child on a terminal gets a session of its
    // own; with `controllingTerminal` the terminal becomes its controlling
    // terminal, as a shell gives a foreground command, and without it the
    // child has none (no /dev/tty, no SIGHUP from a hang-up).
    PseudoTerminal* terminal = nullptr;
    bool controllingTerminal = true;
    // Address randomisation off, so that memory figures of runs compare.
    bool fixedAddressLayout = false;
  };

  // Throws std::runtime_error when the child cannot be started; a program
  // that cannot be run ends it with status 127.
  explicit Subprocess(const Options& options);
  // A child not yet reaped is killed and reaped.
  ~Subprocess();
  Subprocess(const Subprocess&) = delete;
  Subprocess& operator=(const Subprocess&) = delete;

  pid_t pid() const { return pid_; }
  // The parent's ends of pipes (-1 and empty for streams that are no pipe).
  int input() const { return input_; }
  void CloseInput();
  Received& output() { return output_; }
  Received& errors() { return errors_; }

  // Waits for the child's end until the deadline; nothing if it still runs.
  std::optional<ExitStatus> Reap(Deadline deadline);
  // SIGKILL, unless it has been reaped, and then reaps it.
  ExitStatus Kill();
  std::optional<ExitStatus> exitStatus() const { return exit_; }

 private:
  pid_t pid_ = -1;
  int pidfd_ = -1;
  int input_ = -1;
  Received output_;
  Received errors_;
  std::optional<ExitStatus> exit_;
};

}  // namespace zl::support

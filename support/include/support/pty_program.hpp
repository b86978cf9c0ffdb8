#pragma once

// A program on a pseudo-terminal of its own, seen from the master side as a
// terminal window sees it: what the pty tests, the benchmarks that time a
// terminal's round trip and the stress driver drive. The window may outlive
// its program and take another, as from a shell.

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/io.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/subprocess.hpp"

namespace zl::support {

class PtyProgram {
 public:
  // What becomes of the slave side once a program has its own copy.
  enum class Slave {
    // Closed: the master reads the end (EIO) when the program has gone.
    kClose,
    // Kept open, so that the terminal's settings can be read before a
    // start and after an exit; the master then never reads an end.
    kKeep,
  };

  // A window of `rows` x `columns` with no program on it yet.
  PtyProgram(int rows, int columns, Slave slave = Slave::kClose);
  // The same, with `options` started on it at once.
  PtyProgram(int rows, int columns, const Subprocess::Options& options);
  // Hangs up, as a window that closes does, and gives the program a few
  // seconds to end before it is killed.
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  PseudoTerminal& terminal() { return terminal_; }
  int master() const { return terminal_.master(); }

  // Starts `options` on the terminal, in a session of its own: each standard
  // descriptor that the options leave inherited goes to the terminal. A
  // program still on it is killed first.
  void Start(Subprocess::Options options);
  pid_t pid() const { return program_ ? program_->pid() : -1; }

  // Each of these is true once done, false when the deadline passed first or
  // the terminal failed. By default the deadline is only a guard against a
  // program that hangs.

  // Writes all of `bytes`, reading the output meanwhile so that neither side
  // can block the other.
  [[nodiscard]] bool Write(std::string_view bytes, Deadline deadline = After(kStuck));
  // Reads until `done(output())` holds.
  bool ReadUntil(const std::function<bool(const std::string&)>& done,
                 Deadline deadline = After(kStuck));
  // Reads until `text` comes, in output read from now on.
  bool ReadUntilContains(std::string_view text, Deadline deadline = After(kStuck));
  // Reads until output() holds `size` bytes, and never past them, so that
  // what follows stays unread for the next call.
  bool ReadUntilSize(std::size_t size, Deadline deadline = After(kStuck));
  // Reads until the program's side has closed.
  bool ReadToEnd(Deadline deadline = After(kStuck));

  // Everything read since the last TakeOutput.
  const std::string& output() const { return received_.bytes; }
  std::string TakeOutput();

  // The program's end once it has come, waiting until the deadline (a
  // deadline of now only looks).
  std::optional<ExitStatus> Reap(Deadline deadline);
  // Reads to the end of the output and reaps the program.
  std::optional<ExitStatus> WaitForExit(Deadline deadline = After(kStuck));

 private:
  PseudoTerminal terminal_;
  Slave slave_;
  std::optional<Subprocess> program_;
  Received received_;
};

}  // namespace zl::support

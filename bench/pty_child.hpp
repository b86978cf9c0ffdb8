#pragma once

// A program started on a pseudo-terminal of its own, seen from the master
// side: what the benchmarks that time a terminal's round trip drive.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pseudo_terminal.hpp"
#include "support/subprocess.hpp"

namespace zl::bench {

using Clock = std::chrono::steady_clock;

class PtyChild {
 public:
  static constexpr std::chrono::milliseconds kStuck{5000};

  // Starts `argv` on an 80x25 pty with the environment of this process,
  // less what changes the program's output (NO_COLOR, ESCDELAY, LINES,
  // COLUMNS), and TERM=xterm. Throws std::runtime_error when that fails.
  explicit PtyChild(const std::vector<std::string>& argv);
  ~PtyChild();
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;

  int master() const { return terminal_->master(); }
  void Write(std::string_view bytes);
  // Reads until exactly `count` more bytes have come, appending them to
  // `into`; never reads past them. False if the pty closed or they did not
  // all come within `stuck`.
  bool ReadExactly(std::size_t count, std::string& into, std::chrono::milliseconds stuck = kStuck);
  // Reads until the other side has closed; false if that took longer than
  // `stuck`.
  bool ReadToEnd(std::string& into, std::chrono::milliseconds stuck = kStuck);
  // Closes the master (the program gets SIGHUP) and waits for the program;
  // kills it if it does not end within a few seconds.
  void End();

 private:
  std::optional<support::PseudoTerminal> terminal_;
  support::Subprocess program_;
};

}  // namespace zl::bench

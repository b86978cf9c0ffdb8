#pragma once

// One pseudo-terminal for the whole run, as a terminal window, and the
// program started on it again and again, as from a shell. The driver keeps
// the slave side open too, to read its settings before a start and after an
// exit, which also keeps the master readable after the program has gone.

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/pseudo_terminal.hpp"
#include "support/subprocess.hpp"

namespace zl::stress {

using Clock = std::chrono::steady_clock;

class PtyHost {
 public:
  using Environment = std::map<std::string, std::optional<std::string>>;

  // Everything the program writes goes to `output` as it is read.
  PtyHost(int rows, int columns, std::function<void(std::string_view)> output);

  support::PseudoTerminal& terminal() { return terminal_; }

  // Starts the program with only `environment`.
  void Start(const std::vector<std::string>& arguments, const Environment& environment);
  // The program's wait status once it has ended (checked without blocking).
  std::optional<int> ExitStatus();

  // Writes all of `bytes`, reading the program's output meanwhile so that
  // neither side can block the other; false when the deadline passes.
  bool Send(std::string_view bytes, Clock::time_point deadline);
  // Reads what the program wrote, waiting up to `wait` for the first byte;
  // true when something came.
  bool Pump(std::chrono::milliseconds wait);

 private:
  // Hands what has been read to `output_`.
  bool Deliver();

  support::PseudoTerminal terminal_;
  std::optional<support::Subprocess> program_;
  support::Received received_;
  std::function<void(std::string_view)> output_;
};

}  // namespace zl::stress

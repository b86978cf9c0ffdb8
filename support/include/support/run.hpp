#pragma once

// A command run to its end, the one way the tests and the benchmarks run
// one: what it wrote, and how it ended.

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

#include "support/io.hpp"
#include "support/subprocess.hpp"

namespace zl::support {

struct Finished {
  // The exit status, or 128 + the signal that ended it (ExitStatus::Code).
  int status = -1;
  std::string output{};       // what it wrote to standard output, when that was a pipe
  std::string errors{};       // likewise standard error
  long maxRssKb = 0;          // its peak resident set
  Clock::duration elapsed{};  // from the start (with Run) or from Finish, to the reaping
  // It was still running or writing at the deadline, and was killed.
  bool stuck = false;
};

// Runs `options` to its end: writes `input` to standard input when that is a
// pipe and closes it, reads standard output and error where they are pipes,
// and reaps the command; kills it after `stuck`.
Finished Run(const Subprocess::Options& options, std::string_view input = {},
             Clock::duration stuck = kStuck);
// `argv` in this process's environment, with standard input from /dev/null
// and both outputs to pipes.
Finished Run(const std::vector<std::string>& argv);

// The end of a command started already: closes its input, reads both pipes
// to their end and reaps it, or kills it at the deadline.
Finished Finish(Subprocess& command, Deadline deadline);

}  // namespace zl::support

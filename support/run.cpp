/*
 * Drives a Subprocess from start to reaping under a single deadline. Run starts the command and
 * feeds its input while draining both outputs, then hands over to Finish, which closes the input,
 * reads to the end, reaps or kills, and moves the collected bytes into the result.
 */
#include "support/run.hpp"

#include <signal.h>

namespace zl::support {

Finished Finish(Subprocess& command, Deadline deadline) {
  const Clock::time_point start = Clock::now();
  Finished finished;
  command.CloseInput();
  // Streams that are no pipe have descriptor -1 and count as ended, so with no pipes at all this
  // returns kDone at once.
  finished.stuck = ReadToEnd({&command.output(), &command.errors()}, deadline) != IoResult::kDone;
  std::optional<ExitStatus> exit = command.Reap(deadline);
  if (!exit) {
    finished.stuck = true;
    exit = command.Kill();
  }
  finished.status = exit->Code();
  finished.maxRssKb = exit->maxRssKb;
  finished.output = std::move(command.output().bytes);
  finished.errors = std::move(command.errors().bytes);
  finished.elapsed = Clock::now() - start;
  return finished;
}

Finished Run(const Subprocess::Options& options, std::string_view input, Clock::duration stuck) {
  if (options.input.kind == Stream::Kind::kPipe) {
    // Writing to a command that has ended must fail, not end the caller.
    ::signal(SIGPIPE, SIG_IGN);
  }
  const Clock::time_point start = Clock::now();
  Subprocess command(options);
  const Deadline deadline = After(stuck);
  bool stuckWriting = false;
  if (command.input() >= 0) {
    // What it no longer reads (it has ended) is dropped.
    const IoResult wrote =
        WriteAll(command.input(), input, deadline, {&command.output(), &command.errors()});
    // kEnded is not counted: a command may exit without reading all its input.
    stuckWriting = wrote == IoResult::kTimedOut || wrote == IoResult::kFailed;
  }
  Finished finished = Finish(command, deadline);
  finished.stuck = finished.stuck || stuckWriting;
  // Replaces the time Finish measured, which leaves out the start and the writing.
  finished.elapsed = Clock::now() - start;
  return finished;
}

Finished Run(const std::vector<std::string>& argv) {
  return Run({.argv = argv,
              .input = Stream::File("/dev/null"),
              .output = Stream::Pipe(),
              .errors = Stream::Pipe()});
}

}  // namespace zl::support

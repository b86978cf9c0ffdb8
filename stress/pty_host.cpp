/*
 * Starts a program on a pseudo-terminal and passes what it writes to a callback. Output gathers in
 * received_ while Pump waits or Send writes, and Deliver then hands it on. The callback therefore
 * runs inside those two calls, and output reaches it only while the driver keeps making them.
 */
#include "pty_host.hpp"

namespace zl::stress {

PtyHost::PtyHost(int rows, int columns, std::function<void(std::string_view)> output)
    : terminal_(rows, columns), received_{.fd = terminal_.master()}, output_(std::move(output)) {}

void PtyHost::Start(const std::vector<std::string>& arguments, const Environment& environment) {
  // A session of its own with the slave as controlling terminal, as a shell
  // gives a command it runs in the foreground.
  program_.reset();
  program_.emplace(support::Subprocess::Options{.argv = arguments,
                                                .inheritEnvironment = false,
                                                .environment = environment,
                                                .input = support::Stream::Terminal(),
                                                .output = support::Stream::Terminal(),
                                                .errors = support::Stream::Terminal(),
                                                .terminal = &terminal_});
}

std::optional<int> PtyHost::ExitStatus() {
  // Before the first Start the answer is the same as for a program still running.
  if (!program_) {
    return std::nullopt;
  }
  const std::optional<support::ExitStatus> exit = program_->Reap(Clock::now());
  return exit ? std::optional<int>(exit->status) : std::nullopt;
}

bool PtyHost::Deliver() {
  if (received_.bytes.empty()) {
    return false;
  }
  output_(received_.bytes);
  // The callback was given a view of this buffer, so it must copy whatever it wants to keep.
  received_.bytes.clear();
  return true;
}

bool PtyHost::Pump(std::chrono::milliseconds wait) {
  support::ReadUntil(
      received_, [](const std::string& bytes) { return !bytes.empty(); }, support::After(wait));
  return Deliver();
}

bool PtyHost::Send(std::string_view bytes, Clock::time_point deadline) {
  const support::IoResult wrote =
      support::WriteAll(terminal_.master(), bytes, deadline, {&received_});
  // Delivered whatever the result of the write, so output read along the way is not held back.
  Deliver();
  // An ended or failed terminal gives false too, not just a timeout.
  return wrote == support::IoResult::kDone;
}

}  // namespace zl::stress

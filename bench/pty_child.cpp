/*
 * Runs a program on a pseudo-terminal and talks to it through the master, with a deadline on each
 * exchange. The constructor sets up the terminal and starts the program on it. Writes and reads
 * then use the master until End, which the destructor also calls.
 */
#include "pty_child.hpp"

#include <stdexcept>

namespace zl::bench {
namespace {

support::Subprocess::Options OnTerminal(const std::vector<std::string>& argv,
                                        support::PseudoTerminal& terminal) {
  return {.argv = argv,
          .environment = {{"TERM", "xterm"},
                          {"LC_ALL", "C.UTF-8"},
                          {"NO_COLOR", std::nullopt},
                          {"ESCDELAY", std::nullopt},
                          {"COLUMNS", std::nullopt},
                          {"LINES", std::nullopt}},
          .input = support::Stream::Terminal(),
          .output = support::Stream::Terminal(),
          .errors = support::Stream::Terminal(),
          .terminal = &terminal};
}

}  // namespace

// terminal_ is declared before program_, so the pty exists when OnTerminal takes its address.
PtyChild::PtyChild(const std::vector<std::string>& argv)
    : terminal_(std::in_place, 25, 80), program_(OnTerminal(argv, *terminal_)) {
  // The master reads the end once the program has gone.
  terminal_->CloseSlave();
}

PtyChild::~PtyChild() {
  End();
}

void PtyChild::Write(std::string_view bytes) {
  if (support::WriteAll(master(), bytes, support::After(kStuck)) != support::IoResult::kDone) {
    throw std::runtime_error("writing to the pty failed");
  }
}

bool PtyChild::ReadExactly(std::size_t count, std::string& into, std::chrono::milliseconds stuck) {
  support::Received read{.fd = master(), .limit = count};
  const support::IoResult result = support::ReadUntil(
      read, [count](const std::string& bytes) { return bytes.size() >= count; },
      support::After(stuck));
  // Bytes that came before a timeout or a close are kept, so `into` can grow even when the result
  // is false.
  into += read.bytes;
  return result == support::IoResult::kDone;
}

bool PtyChild::ReadToEnd(std::string& into, std::chrono::milliseconds stuck) {
  support::Received read{.fd = master()};
  const support::IoResult result = support::ReadToEnd({&read}, support::After(stuck));
  into += read.bytes;
  return result == support::IoResult::kDone;
}

void PtyChild::End() {
  // Closed before the wait, or a program still waiting for input could use up the three seconds.
  // master() must not be called after this, as the optional is empty.
  terminal_.reset();
  if (!program_.Reap(support::After(std::chrono::seconds(3)))) {
    program_.Kill();
  }
}

}  // namespace zl::bench

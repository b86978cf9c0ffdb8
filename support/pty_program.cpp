/*
 * Ties one terminal, at most one program on it and one buffer of output together. Start puts the
 * program on the slave side; the reading and writing calls work on the master and share received_,
 * which keeps its bytes across programs until TakeOutput empties it.
 */
#include "support/pty_program.hpp"

#include <chrono>

namespace zl::support {

PtyProgram::PtyProgram(int rows, int columns, Slave slave)
    : terminal_(rows, columns), slave_(slave), received_{.fd = terminal_.master()} {}

PtyProgram::PtyProgram(int rows, int columns, const Subprocess::Options& options)
    : PtyProgram(rows, columns) {
  Start(options);
}

PtyProgram::~PtyProgram() {
  if (!program_) {
    return;
  }
  // Closing the master comes before the wait, because the hang-up is what asks the program to end.
  // received_ held the same descriptor, so it must forget it too.
  terminal_.HangUp();
  received_.fd = -1;
  try {
    if (!program_->Reap(After(std::chrono::seconds(3)))) {
      program_->Kill();
    }
  } catch (const std::exception&) {
    // Nothing more to do for a child that will not end.
  }
}

void PtyProgram::Start(Subprocess::Options options) {
  program_.reset();
  for (Stream* stream : {&options.input, &options.output, &options.errors}) {
    if (stream->kind == Stream::Kind::kInherited) {
      *stream = Stream::Terminal();
    }
  }
  options.terminal = &terminal_;
  program_.emplace(options);
  // With kClose the slave is gone after the first start, so a window that is to take a second
  // program needs kKeep.
  if (slave_ == Slave::kClose) {
    terminal_.CloseSlave();
  }
}

bool PtyProgram::Write(std::string_view bytes, Deadline deadline) {
  return WriteAll(terminal_.master(), bytes, deadline, {&received_}) == IoResult::kDone;
}

bool PtyProgram::ReadUntil(const std::function<bool(const std::string&)>& done, Deadline deadline) {
  return support::ReadUntil(received_, done, deadline) == IoResult::kDone;
}

bool PtyProgram::ReadUntilContains(std::string_view text, Deadline deadline) {
  // The search starts where this call found the buffer: after "ab" has been read, a wait for "abc"
  // is not met by a "c" that follows.
  const std::size_t from = received_.bytes.size();
  return ReadUntil(
      [&](const std::string& bytes) { return bytes.find(text, from) != std::string::npos; },
      deadline);
}

bool PtyProgram::ReadUntilSize(std::size_t size, Deadline deadline) {
  // The limit caps each read at the room left; it is lifted again below, whatever the result, or
  // later reads would stop at this size.
  received_.limit = size;
  const bool done =
      ReadUntil([size](const std::string& bytes) { return bytes.size() >= size; }, deadline);
  received_.limit = std::string::npos;
  return done;
}

bool PtyProgram::ReadToEnd(Deadline deadline) {
  return support::ReadToEnd({&received_}, deadline) == IoResult::kDone;
}

std::string PtyProgram::TakeOutput() {
  std::string taken = std::move(received_.bytes);
  // A moved-from string has no guaranteed content, so it is emptied explicitly.
  received_.bytes.clear();
  return taken;
}

std::optional<ExitStatus> PtyProgram::Reap(Deadline deadline) {
  return program_ ? program_->Reap(deadline) : std::nullopt;
}

std::optional<ExitStatus> PtyProgram::WaitForExit(Deadline deadline) {
  // Reading also keeps the pty from filling up while the program ends.
  ReadToEnd(deadline);
  return Reap(deadline);
}

}  // namespace zl::support

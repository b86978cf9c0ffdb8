/*
 * Starts the program under test on pipes or on a pseudo-terminal, collects what it writes, and
 * checks that text as a transcript of frames. The pipe runs share one set-up, whether a test
 * drives the program step by step or hands over its whole input, and a run that outlasts its time
 * limit becomes a test failure while its output is still returned. The terminal run also turns
 * line ends back into bare line feeds, so both kinds of output can go through the same checks.
 * Splitting at the separator underlies both the format check and the comparison.
 */
#include "e2e/plain/plain_program.hpp"

#include <signal.h>

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "support/pty_program.hpp"
#include "support/utf8.hpp"

namespace zl::test {
namespace {

// A frame's last row keeps its own line end, so between two frames the output reads "\n\f\n".
// Splitting at these two bytes leaves that first line feed with the frame before.
constexpr std::string_view kSeparator = "\f\n";

// The program with the test's environment, less TERM (or with TERM=dumb), in
// a UTF-8 locale unless `environment` names another.
support::Subprocess::Options Program(const std::vector<std::string>& arguments,
                                     std::optional<std::string> term = std::nullopt,
                                     const std::map<std::string, std::string>& environment = {}) {
  support::Subprocess::Options options{
      .argv = {ZORBIS_LAB_BINARY},
      .environment = {{"TERM", std::move(term)}, {"LC_ALL", "C.UTF-8"}}};
  // Applied last, so an entry given by the caller replaces the default of the same name, LC_ALL
  // for one.
  for (const auto& [name, value] : environment) {
    options.environment[name] = value;
  }
  options.argv.insert(options.argv.end(), arguments.begin(), arguments.end());
  return options;
}

support::Subprocess::Options OnPipes(const RunningProgram::Options& options) {
  // Writing to a program that has ended must fail, not end the test.
  ::signal(SIGPIPE, SIG_IGN);
  support::Subprocess::Options program =
      Program(options.arguments, std::nullopt, options.environment);
  // With an input file there is no pipe to type into, and the program's input ends where the file
  // does.
  program.input =
      options.inputFile ? support::Stream::File(*options.inputFile) : support::Stream::Pipe();
  // Errors get a pipe of their own, so a message can't land in the middle of a frame.
  program.output = support::Stream::Pipe();
  program.errors = support::Stream::Pipe();
  return program;
}

// The failure a stuck run is, once it has been killed.
Finished Checked(Finished finished, std::string_view where) {
  // ADD_FAILURE marks the test failed without leaving it, so the caller still gets the output
  // collected so far.
  if (finished.stuck) {
    ADD_FAILURE() << "the program " << where << " did not end within " << support::kStuck.count()
                  << " s";
  }
  return finished;
}

// The frame's rows, each after its number, for a failure message.
std::string NumberedRows(std::string_view frame) {
  std::ostringstream shown;
  for (int row = 1; row <= kFrameRows; ++row) {
    shown << (row < 10 ? " " : "") << row << "|" << FrameRow(frame, row) << "\n";
  }
  return shown.str();
}

}  // namespace

RunningProgram::RunningProgram(const Options& options) : program_(OnPipes(options)) {}

void RunningProgram::Type(std::string_view bytes) {
  // No descriptor to write to, so the bytes are dropped without a failure.
  if (program_.input() < 0) {
    return;
  }
  // Both output pipes are handed over to be read during the write. Otherwise a program blocked on
  // a full output pipe would stop reading its input, and each side would wait for the other.
  const support::IoResult wrote =
      support::WriteAll(program_.input(), bytes, support::After(support::kStuck),
                        {&program_.output(), &program_.errors()});
  if (wrote == support::IoResult::kTimedOut || wrote == support::IoResult::kFailed) {
    ADD_FAILURE() << "the program took no input for " << support::kStuck.count() << " s";
  }
}

bool RunningProgram::WaitForFrames(std::size_t count) {
  // The count covers all output since the start, not since the last call: after waiting for 1
  // frame, the next one is awaited with 2.
  return support::ReadUntil(
             {&program_.output(), &program_.errors()},
             [&] { return CompleteFrames(program_.output().bytes) >= count; },
             support::After(support::kStuck)) == support::IoResult::kDone;
}

Finished RunningProgram::Finish() {
  return Checked(support::Finish(program_, support::After(support::kStuck)),
                 "after its input's end");
}

Finished RunWithInput(const std::vector<std::string>& arguments, std::string_view input) {
  return Checked(support::Run(OnPipes({.arguments = arguments}), input), "on pipes");
}

Finished RunOnDumbTerminal(const std::vector<std::string>& arguments, std::string_view keys) {
  support::PtyProgram pty(25, 80, Program(arguments, "dumb"));
  // Typed before the program has taken the terminal into raw mode, the keys
  // would go through the line discipline; its first frame comes after that.
  const support::Deadline deadline = support::After(support::kStuck);
  // The result is not checked: if no frame comes, the same deadline has run down for the steps
  // below, and they report the failure.
  pty.ReadUntil([](const std::string& all) { return CompleteFrames(all) >= 1; }, deadline);
  // Writing keeps the program's output moving meanwhile, or it could block
  // before reading.
  if (!pty.Write(keys, deadline)) {
    ADD_FAILURE() << "the program on the terminal took no keys for " << support::kStuck.count()
                  << " s";
  }
  const std::optional<support::ExitStatus> exit = pty.WaitForExit(deadline);
  if (!exit) {
    ADD_FAILURE() << "the program on the terminal did not end within " << support::kStuck.count()
                  << " s";
  }
  // -1 stands for a program that did not end in time; what it wrote until then is still returned.
  Finished finished{.status = exit ? exit->Code() : -1};
  // The terminal itself ends each line with CR LF (its output processing,
  // which the program leaves on so that plain text starts every row at the
  // left); the program wrote bare line feeds.
  const std::string& output = pty.output();
  for (std::size_t i = 0; i < output.size(); ++i) {
    // Only a CR directly before a LF is dropped: "a\r\n" becomes "a\n", while a lone CR, or one at
    // the very end, stays for WellFormed to reject.
    if (!(output[i] == '\r' && i + 1 < output.size() && output[i + 1] == '\n')) {
      finished.output += output[i];
    }
  }
  return finished;
}

std::size_t CompleteFrames(std::string_view output) {
  // k frames and k - 1 separators end 25k - 1 lines.
  const auto lines = static_cast<std::size_t>(std::count(output.begin(), output.end(), '\n'));
  // 24 line ends give 25 / 25 = 1 frame and 23 give 0. The separator's line makes 25, still 1, and
  // the second frame is counted at 49, as 50 / 25 = 2.
  return (lines + 1) / (kFrameRows + 1);
}

std::vector<std::string> SplitFrames(std::string_view output) {
  std::vector<std::string> frames;
  // Without this, empty output would come back as one empty frame instead of none.
  if (output.empty()) {
    return frames;
  }
  for (;;) {
    const std::size_t end = output.find(kSeparator);
    // Without a further separator `end` is npos and substr takes all that is left. Output that
    // ends in a separator therefore yields an empty last frame.
    frames.emplace_back(output.substr(0, end));
    if (end == std::string_view::npos) {
      return frames;
    }
    output.remove_prefix(end + kSeparator.size());
  }
}

std::string FrameRow(std::string_view frame, int row) {
  for (int skipped = 1; skipped < row; ++skipped) {
    const std::size_t end = frame.find('\n');
    if (end == std::string_view::npos) {
      // A missing row thus reads the same as a blank one.
      return {};
    }
    frame.remove_prefix(end + 1);
  }
  return std::string(frame.substr(0, frame.find('\n')));
}

::testing::AssertionResult WellFormed(std::string_view output) {
  for (std::size_t i = 0; i < output.size(); ++i) {
    const auto byte = static_cast<unsigned char>(output[i]);
    // A form feed passes only when alone on its line, with a line feed on each side; one at the
    // very start or end of the output is refused.
    const bool separator = byte == '\f' && i > 0 && output[i - 1] == '\n' &&
                           i + 1 < output.size() && output[i + 1] == '\n';
    if ((byte < 0x20 && byte != '\n' && !separator) || byte == 0x7F) {
      return ::testing::AssertionFailure()
             << "control byte " << static_cast<int>(byte) << " at offset " << i;
    }
  }
  const std::vector<std::string> frames = SplitFrames(output);
  if (frames.empty()) {
    return ::testing::AssertionFailure() << "no frame at all";
  }
  for (std::size_t f = 0; f < frames.size(); ++f) {
    std::string_view rest = frames[f];
    for (int row = 1; row <= kFrameRows; ++row) {
      // The line end is required of row 24 too, so a last frame cut short in its final row fails.
      const std::size_t end = rest.find('\n');
      if (end == std::string_view::npos) {
        return ::testing::AssertionFailure()
               << "frame " << f + 1 << " ends before the end of row " << row;
      }
      const std::string_view text = rest.substr(0, end);
      // The width is counted in characters, not bytes: 80 box-drawing characters of 3 bytes each
      // take 240 bytes and still fit.
      const std::optional<std::size_t> characters = support::Utf8Characters(text);
      if (!characters || *characters > 80 || (!text.empty() && text.back() == ' ')) {
        return ::testing::AssertionFailure()
               << "frame " << f + 1 << ", row " << row << " is not a trimmed row of at most 80 "
               << "UTF-8 characters: '" << text << "'";
      }
      rest.remove_prefix(end + 1);
    }
    if (!rest.empty()) {
      return ::testing::AssertionFailure() << "frame " << f + 1 << " has more than 24 rows";
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SameTranscript(std::string_view expected, std::string_view actual) {
  if (expected == actual) {
    return ::testing::AssertionSuccess();
  }
  const std::vector<std::string> want = SplitFrames(expected);
  const std::vector<std::string> got = SplitFrames(actual);
  std::size_t f = 0;
  // Stops at the first differing frame, or at the end of the shorter transcript.
  while (f < want.size() && f < got.size() && want[f] == got[f]) {
    ++f;
  }
  auto failure = ::testing::AssertionFailure();
  failure << want.size() << " frames expected, " << got.size() << " came; ";
  // The transcripts differ, so at most one list can have run out here. With 3 frames expected and
  // 5 come, all 3 equal, f is 3 and extra frames are reported.
  if (f == want.size() || f == got.size()) {
    return failure << "the first " << f << " are the same, then "
                   << (f == want.size() ? "extra frames came" : "the output ended");
  }
  failure << "frame " << f + 1 << " is the first to differ, in row";
  for (int row = 1; row <= kFrameRows; ++row) {
    if (FrameRow(want[f], row) != FrameRow(got[f], row)) {
      failure << " " << row;
    }
  }
  return failure << ".\nexpected:\n"
                 << NumberedRows(want[f]) << "actual:\n"
                 << NumberedRows(got[f]);
}

}  // namespace zl::test

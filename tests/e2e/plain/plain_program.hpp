#pragma once

// Runs the real program with its output going to a pipe (or to a terminal
// that takes no escape sequences) and reads back what it wrote: the frames of
// its plain output.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/run.hpp"
#include "support/subprocess.hpp"

namespace zl::test {

// Rows in every frame: the text window.
inline constexpr int kFrameRows = 24;

using support::Finished;

// One run of the program with pipes for its standard descriptors, TERM left
// out of its environment and LC_ALL=C.UTF-8 unless given.
class RunningProgram {
 public:
  struct Options {
    std::vector<std::string> arguments = {};    // after the program's name
    std::optional<std::string> inputFile = {};  // standard input from this file, not a pipe
    std::map<std::string, std::string> environment = {};  // on top of the test's own
  };

  explicit RunningProgram(const Options& options);

  // Writes the bytes to the program's standard input, reading its output
  // meanwhile. What it no longer reads (it has ended) is dropped.
  void Type(std::string_view bytes);
  // Reads output until `count` whole frames have come; false if the program
  // ended or stopped answering first.
  bool WaitForFrames(std::size_t count);
  // Closes standard input, reads to the end of the output and reaps the
  // program.
  Finished Finish();

 private:
  support::Subprocess program_;
};

// The whole run with `input` on a pipe as standard input.
Finished RunWithInput(const std::vector<std::string>& arguments, std::string_view input);

// The whole run on a pseudo-terminal, with TERM=dumb: waits for the first
// frame, then types `keys`, and reads until the program has ended.
Finished RunOnDumbTerminal(const std::vector<std::string>& arguments, std::string_view keys);

// Whole frames in the output so far (a frame is complete once its 24th row
// has ended).
std::size_t CompleteFrames(std::string_view output);

// The frames of a transcript, each its 24 rows with their line ends.
std::vector<std::string> SplitFrames(std::string_view output);

// Row `row` (from 1) of a frame, without its line end; empty if missing.
std::string FrameRow(std::string_view frame, int row);

// Every frame holds 24 rows of at most 80 UTF-8 characters with no trailing
// blank; frames are separated by a line of one form feed; no other control
// byte, and no ESC, appears.
::testing::AssertionResult WellFormed(std::string_view output);

// Equal byte for byte; otherwise says which frame differs first and shows it.
::testing::AssertionResult SameTranscript(std::string_view expected, std::string_view actual);

}  // namespace zl::test

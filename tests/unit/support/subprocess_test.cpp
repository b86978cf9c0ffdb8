// The child as the launchers set it up, seen from inside: what it inherits,
// where its descriptors go, whether it has a controlling terminal, and how
// it ends.

#include "support/subprocess.hpp"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <string>

#include "support/io.hpp"
#include "support/pseudo_terminal.hpp"
#include "support/run.hpp"

namespace zl::test {
namespace {

using namespace std::chrono_literals;

// `script` run to its end with its output to a pipe.
support::Finished RunShell(const std::string& script, support::Subprocess::Options options = {}) {
  // The command and the output stream are replaced whatever the caller passed; the other options
  // stay as given.
  options.argv = {"sh", "-c", script};
  options.output = support::Stream::Pipe();
  support::Finished finished = support::Run(options);
  EXPECT_FALSE(finished.stuck);
  return finished;
}

// The "-unset" form without a colon applies only to a variable that does not exist, so an empty
// ZL_GONE would not pass for a removed one.
TEST(Subprocess, SetsAndRemovesVariablesOnTopOfOurs) {
  ::setenv("ZL_KEPT", "kept", 1);
  ::setenv("ZL_GONE", "gone", 1);
  const support::Finished ran =
      RunShell("echo \"$ZL_KEPT ${ZL_GONE-unset} $ZL_NEW\"",
               {.environment = {{"ZL_GONE", std::nullopt}, {"ZL_NEW", "new"}}});
  EXPECT_EQ(ran.output, "kept unset new\n");
  const support::Finished alone =
      RunShell("echo \"${ZL_KEPT-unset}\"", {.inheritEnvironment = false, .environment = {}});
  EXPECT_EQ(alone.output, "unset\n");
}

TEST(Subprocess, ClosedAndFileDescriptors) {
  // /dev/fd/N exists for an open descriptor only.
  const support::Finished closed = RunShell("[ -e /dev/fd/0 ] && echo open || echo closed",
                                            {.input = support::Stream::Closed()});
  EXPECT_EQ(closed.output, "closed\n");
  const support::Finished file = RunShell("read -r line; echo \"$line\"",
                                          {.input = support::Stream::File(ZL_SUPPORT_TEST_INPUT)});
  EXPECT_EQ(file.output, "the first line\n");
}

// Standard input is the terminal in both rounds, so the second line is the same; only opening
// /dev/tty depends on the option. Errors go to the terminal as well, which keeps the shell's
// complaint about /dev/tty out of the compared output.
TEST(Subprocess, WithOrWithoutAControllingTerminal) {
  for (const bool controlling : {true, false}) {
    SCOPED_TRACE(controlling ? "controlling" : "none");
    support::PseudoTerminal terminal(25, 80);
    // /dev/tty opens only for a process with a controlling terminal.
    const support::Finished ran =
        RunShell("true < /dev/tty && echo yes || echo no; [ -t 0 ] && echo on a tty",
                 {.input = support::Stream::Terminal(),
                  .errors = support::Stream::Terminal(),
                  .terminal = &terminal,
                  .controllingTerminal = controlling});
    EXPECT_EQ(ran.output, std::string(controlling ? "yes" : "no") + "\non a tty\n");
  }
}

// A program that cannot be started still yields a child to reap, and it reports the shell's usual
// code for a command not found.
TEST(Subprocess, AProgramThatCannotRunEndsWith127) {
  EXPECT_EQ(RunShell("exit 3").status, 3);
  support::Subprocess missing({.argv = {"zl-no-such-program"}});
  const std::optional<support::ExitStatus> exit = missing.Reap(support::After(10s));
  ASSERT_TRUE(exit);
  EXPECT_EQ(exit->Code(), 127);
}

TEST(Subprocess, ReapWaitsOnlyUntilTheDeadlineAndKillEndsIt) {
  support::Subprocess sleeper({.argv = {"sleep", "30"}});
  // An empty result means the child is still running, so it is still there for Kill to end.
  EXPECT_FALSE(sleeper.Reap(support::After(50ms)));
  // A death by signal is reported the way a shell does it: 128 + 9 = 137.
  EXPECT_EQ(sleeper.Kill().Code(), 128 + SIGKILL);
}

// cat ends only at end of file, so this finishes only if Run closes the input pipe once "typed" is
// written.
TEST(Run, WritesTheInputAndGivesTheStatusAndBothOutputs) {
  const support::Finished finished =
      support::Run({.argv = {"sh", "-c", "cat; echo oops >&2; exit 4"},
                    .input = support::Stream::Pipe(),
                    .output = support::Stream::Pipe(),
                    .errors = support::Stream::Pipe()},
                   "typed\n");
  EXPECT_FALSE(finished.stuck);
  EXPECT_EQ(finished.status, 4);
  EXPECT_EQ(finished.output, "typed\n");
  EXPECT_EQ(finished.errors, "oops\n");
  EXPECT_GT(finished.maxRssKb, 0);
}

TEST(Run, KillsACommandStillRunningAtTheDeadline) {
  const auto start = support::Clock::now();
  const support::Finished finished = support::Run({.argv = {"sleep", "30"}}, {}, 100ms);
  // The bound leaves a slow machine plenty of time beyond the 100 ms, yet stays well below the 30
  // seconds the command would take by itself.
  EXPECT_LT(support::Clock::now() - start, 10s);
  EXPECT_TRUE(finished.stuck);
  EXPECT_EQ(finished.status, 128 + SIGKILL);
}

TEST(Io, WritesMoreThanAPipeHoldsWhileReadingTheEcho) {
  // cat blocks on its output once we stop reading it; WriteAll must keep
  // reading meanwhile, or both sides wait for ever.
  support::Subprocess cat(
      {.argv = {"cat"}, .input = support::Stream::Pipe(), .output = support::Stream::Pipe()});
  // One mebibyte is far more than the 64 KiB a Linux pipe holds by default.
  std::string sent(1 << 20, 'x');
  // The letters break up the run of x, so a lost or swapped piece shows. 997 leaves 9 when divided
  // by 26, so the marks go a, j, s, b and pass through all 26 letters before repeating.
  for (std::size_t i = 0; i < sent.size(); i += 997) {
    sent[i] = static_cast<char>('a' + i % 26);
  }
  const support::Deadline deadline = support::After(10s);
  ASSERT_EQ(support::WriteAll(cat.input(), sent, deadline, {&cat.output()}),
            support::IoResult::kDone);
  // cat sees end of file only after this, so it has to come before ReadToEnd, which would
  // otherwise wait until the deadline. The bytes collected during WriteAll stay in the buffer and
  // the rest is added behind them.
  cat.CloseInput();
  ASSERT_EQ(support::ReadToEnd({&cat.output()}, deadline), support::IoResult::kDone);
  // Comparing inside EXPECT_TRUE keeps a mismatch from printing both long strings.
  EXPECT_TRUE(cat.output().bytes == sent);
}

TEST(Io, ReadUntilStopsAtTheDeadline) {
  // The sleep holds the pipe open after the six letters, so the reader meets neither more data nor
  // end of file. With exec it takes the shell's place instead of running as a second process.
  support::Subprocess talker(
      {.argv = {"sh", "-c", "printf 'abcdef'; exec sleep 30"}, .output = support::Stream::Pipe()});
  ASSERT_EQ(support::ReadUntil(
                talker.output(), [](const std::string& bytes) { return bytes.size() >= 6; },
                support::After(10s)),
            support::IoResult::kDone);
  // Taken before the deadline is computed, so the measured time cannot come out shorter than the
  // 100 ms.
  const auto start = support::Clock::now();
  EXPECT_EQ(support::ReadUntil(
                talker.output(), [](const std::string&) { return false; }, support::After(100ms)),
            support::IoResult::kTimedOut);
  EXPECT_GE(support::Clock::now() - start, 100ms);
  // Running out of time leaves the bytes read earlier in place.
  EXPECT_EQ(talker.output().bytes, "abcdef");
}

TEST(Io, ReadsNoFurtherThanTheLimit) {
  support::Subprocess talker({.argv = {"printf", "abcdef"}, .output = support::Stream::Pipe()});
  // All six letters may be waiting in the pipe at once, and the limit makes the reader stop at
  // four. Raising it later lets ReadToEnd fetch "ef", which shows that the surplus was neither
  // read nor dropped.
  talker.output().limit = 4;
  EXPECT_EQ(support::ReadUntil(
                talker.output(), [](const std::string& bytes) { return bytes.size() >= 4; },
                support::After(10s)),
            support::IoResult::kDone);
  EXPECT_EQ(talker.output().bytes, "abcd");
  talker.output().limit = std::string::npos;
  EXPECT_EQ(support::ReadToEnd({&talker.output()}, support::After(10s)), support::IoResult::kDone);
  EXPECT_EQ(talker.output().bytes, "abcdef");
}

}  // namespace
}  // namespace zl::test

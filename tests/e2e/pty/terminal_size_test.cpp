// A terminal that reports no size (0x0, as a pty made by script(1) under
// setsid can): the program takes LINES and COLUMNS, then 24x80, as curses
// programs do, one dimension at a time.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <string>

#include "e2e/pty/program_on_pty.hpp"

namespace zl::test {
namespace {

struct SizeCase {
  const char* name;
  int rows;  // what the pty reports
  int columns;
  std::map<std::string, std::string> environment;
  const char* refusal;  // nullptr: the program starts
};

const SizeCase kSizeCases[] = {
    {"NoSizeAtAll", 0, 0, {}, nullptr},
    {"NoSizeAndBadVariables", 0, 0, {{"LINES", "x"}, {"COLUMNS", "-5"}}, nullptr},
    {"NoSizeAndWideEnough", 0, 0, {{"LINES", "30"}, {"COLUMNS", "132"}}, nullptr},
    {"NoSizeAndTooNarrow", 0, 0, {{"COLUMNS", "30"}}, "the terminal is 30x24;"},
    {"NoSizeAndTooLow", 0, 0, {{"LINES", "20"}, {"COLUMNS", "100"}}, "the terminal is 100x20;"},
    {"NoRowsOnly", 0, 50, {{"LINES", "20"}, {"COLUMNS", "200"}}, "the terminal is 50x20;"},
    // A size the terminal does report is not overridden.
    {"KnownSize", 25, 80, {{"LINES", "10"}, {"COLUMNS", "30"}}, nullptr},
    {"KnownSmallSize", 24, 30, {{"LINES", "25"}, {"COLUMNS", "80"}}, "the terminal is 30x24;"},
};

TEST(TerminalSizeFallback, TakesLinesAndColumnsThenTwentyFourByEighty) {
  for (const SizeCase& c : kSizeCases) {
    SCOPED_TRACE(c.name);
    support::PtyProgram pty(c.rows, c.columns);
    StartProgram(pty, {.environment = c.environment});
    if (c.refusal != nullptr) {
      const auto exit = pty.WaitForExit();
      ASSERT_TRUE(exit.has_value());
      EXPECT_TRUE(exit->ExitedWith(1)) << exit->status;
      EXPECT_NE(pty.output().find(c.refusal), std::string::npos) << pty.output();
      continue;
    }
    EXPECT_TRUE(pty.ReadUntilContains(kBannerPrompt)) << pty.output();
    ::kill(pty.pid(), SIGTERM);
    const auto exit = pty.WaitForExit();
    ASSERT_TRUE(exit.has_value());
    EXPECT_TRUE(WIFSIGNALED(exit->status) && WTERMSIG(exit->status) == SIGTERM) << exit->status;
  }
}

}  // namespace
}  // namespace zl::test

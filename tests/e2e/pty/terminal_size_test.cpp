// A terminal that reports no size (0x0, as a pty made by script(1) under
// setsid can): the program takes LINES and COLUMNS, then 24x80, as curses
// programs do, one dimension at a time.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <map>
#include <string>

#include "e2e/pty/pty_session.hpp"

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
    PtySession session({.environment = c.environment, .rows = c.rows, .columns = c.columns});
    if (c.refusal != nullptr) {
      const auto status = session.WaitForExit();
      ASSERT_TRUE(status.has_value());
      EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
      EXPECT_NE(session.output().find(c.refusal), std::string::npos) << session.output();
      continue;
    }
    EXPECT_TRUE(session.ReadUntilContains(kBannerPrompt)) << session.output();
    ::kill(session.pid(), SIGTERM);
    const auto status = session.WaitForExit();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(WIFSIGNALED(*status) && WTERMSIG(*status) == SIGTERM) << *status;
  }
}

}  // namespace
}  // namespace zl::test

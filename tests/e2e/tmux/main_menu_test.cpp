// The menu's answers to what is typed there, and the two ways out of the
// program that it offers.

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

struct MenuLine {
  const char* name;
  std::string typed;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const MenuLine& testCase, std::ostream* out) {
  *out << testCase.name;
}

class WrongChoiceTest : public ProgramTest, public ::testing::WithParamInterface<MenuLine> {};

TEST_P(WrongChoiceTest, ShowsErrorPausesAndShowsTheMenuAgain) {
  ASSERT_TRUE(StartAtMenu());
  const std::string& typed = GetParam().typed;
  terminal().SendKeys(typed);
  ASSERT_TRUE(terminal().WaitFor(Menu(typed)));
  terminal().Enter();
  ExpectedScreen error = Menu(typed);
  error.rows[4] = "ERROR";
  error.rows[5] = "? ";
  error.cursor = Position{5, 3};
  ASSERT_TRUE(terminal().WaitFor(error));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Menu()));
}

INSTANTIATE_TEST_SUITE_P(Lines, WrongChoiceTest,
                         ::testing::Values(MenuLine{"Zero", "0"}, MenuLine{"Four", "4"},
                                           MenuLine{"MinusOne", "-1"}, MenuLine{"Fraction", "1.5"},
                                           MenuLine{"Letters", "abc"}, MenuLine{"Empty", ""}),
                         CaseName{});

// What every end must leave behind: the terminal as the program found it.
void ExpectTerminalRestored(const TmuxPane& terminal) {
  EXPECT_FALSE(terminal.TerminalSettingsBefore().empty());
  EXPECT_EQ(terminal.TerminalSettingsAfter(), terminal.TerminalSettingsBefore());
}

using EndTest = ProgramTest;

TEST_F(EndTest, ChoiceThreeEndsWithTheScreenKeptAndTheCursorBelowIt) {
  ASSERT_TRUE(StartAtMenu());
  terminal().SendKeys("3");
  ASSERT_TRUE(terminal().WaitFor(Menu("3")));
  terminal().Enter();
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 0);
  ExpectedScreen ended = Menu("3");
  ended.cursor = Position{4, 1};
  ended.cursorVisible = true;
  EXPECT_TRUE(terminal().WaitFor(ended));
  ExpectTerminalRestored(terminal());

  // The pane's shell ends with the program's status.
  ASSERT_TRUE(terminal().ReleaseShell());
  int paneStatus = -1;
  ASSERT_TRUE(terminal().WaitForPaneDeath(paneStatus));
  EXPECT_EQ(paneStatus, 0);
}

class OverflowTest : public ProgramTest, public ::testing::WithParamInterface<MenuLine> {};

TEST_P(OverflowTest, EndsWithErrorSixAtTheMenuStore) {
  ASSERT_TRUE(StartAtMenu());
  const std::string& typed = GetParam().typed;
  terminal().SendKeys(typed);
  ASSERT_TRUE(terminal().WaitFor(Menu(typed)));
  terminal().Enter();
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 1);
  const std::string message = "Error 6 at pgm-ctr: 1284";
  ExpectedScreen ended = Menu(typed);
  ended.rows[5] = message;
  // The message stays; the shell's prompt goes to a fresh line below it.
  ended.cursor = Position{6, 1};
  ended.cursorVisible = true;
  EXPECT_TRUE(terminal().WaitFor(ended));
  ExpectTerminalRestored(terminal());
}

INSTANTIATE_TEST_SUITE_P(TooLargeForSingle, OverflowTest,
                         ::testing::Values(MenuLine{"Positive", "1E39"},
                                           MenuLine{"Negative", "-1E39"}),
                         CaseName{});

}  // namespace
}  // namespace zl::test

// Every way out leaves the terminal as the program found it: settings,
// cursor and colours; and a stop hands the terminal back until the program
// continues.

#include <gtest/gtest.h>
#include <signal.h>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/program_screens.hpp"
#include "terminal/tmux_session.hpp"

namespace zl::test {
namespace {

// What the pane's shell prints once the program has ended.
constexpr std::string_view kShellText = "[shell]";

Launch WithShellText() {
  Launch launch;
  launch.afterwards = "\n" + std::string(kShellText);
  return launch;
}

// The cells of the first place in the pane that shows `text`.
std::optional<std::vector<StyledCell>> CellsShowing(
    const std::vector<std::vector<StyledCell>>& rows, std::string_view text) {
  for (const std::vector<StyledCell>& row : rows) {
    for (std::size_t start = 0; start + text.size() <= row.size(); ++start) {
      std::string shown;
      for (std::size_t i = 0; i < text.size(); ++i) {
        shown += row[start + i].glyph;
      }
      if (shown == text) {
        return std::vector<StyledCell>(
            row.begin() + static_cast<std::ptrdiff_t>(start),
            row.begin() + static_cast<std::ptrdiff_t>(start + text.size()));
      }
    }
  }
  return std::nullopt;
}

// What the shell writes after the program shows in the terminal's own colours,
// with the cursor visible.
void ExpectShellTextInDefaultColours(const TmuxSession& terminal, std::string_view text) {
  ASSERT_TRUE(terminal.WaitUntil(
      [text](const Screen& screen) {
        for (const std::string& row : screen.rows) {
          if (row.find(text) != std::string::npos) {
            return true;
          }
        }
        return false;
      },
      "'" + std::string(text) + "' written after the program"));
  EXPECT_TRUE(terminal.CursorVisible());
  const auto cells = CellsShowing(terminal.CaptureWithEscapes(), text);
  ASSERT_TRUE(cells.has_value());
  std::string coloured;
  for (const StyledCell& cell : *cells) {
    if (cell.foreground != -1 || cell.background != -1) {
      coloured += " '" + cell.glyph + "' in " + std::to_string(cell.foreground) + " on " +
                  std::to_string(cell.background);
    }
  }
  EXPECT_EQ(coloured, "") << "cells of " << text << " not in the default colours";
}

struct TypedEnding {
  const char* name;
  std::string typed;  // at the menu
  int status;
};

void PrintTo(const TypedEnding& testCase, std::ostream* out) {
  *out << testCase.name;
}

class TypedEndingTest : public ProgramTest, public ::testing::WithParamInterface<TypedEnding> {};

TEST_P(TypedEndingTest, LeavesTheTerminalAsItWas) {
  ASSERT_TRUE(StartAtMenu(WithShellText()));
  terminal().SendKeys(GetParam().typed);
  ASSERT_TRUE(terminal().WaitFor(Menu(GetParam().typed)));
  terminal().Enter();
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, GetParam().status);
  EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

INSTANTIATE_TEST_SUITE_P(Menu, TypedEndingTest,
                         ::testing::Values(TypedEnding{"ChoiceThree", "3", 0},
                                           TypedEnding{"RunTimeError", "1E39", 1}),
                         CaseName{});

struct EndingSignal {
  const char* name;
  int signal;
};

void PrintTo(const EndingSignal& testCase, std::ostream* out) {
  *out << testCase.name;
}

class EndingSignalTest : public ProgramTest, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(EndingSignalTest, DiesOfTheSignalAndLeavesTheTerminalAsItWas) {
  Start(WithShellText());
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().SendKeys("abc");
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("abc")));

  ASSERT_TRUE(terminal().SendSignal(GetParam().signal));
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 128 + GetParam().signal);
  EXPECT_FALSE(terminal().TerminalSettingsBefore().empty());
  EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

// The crash signals (SEGV to ABRT) take the crash path, the others the
// orderly end; both must restore.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignalTest,
    ::testing::Values(EndingSignal{"Term", SIGTERM}, EndingSignal{"Int", SIGINT},
                      EndingSignal{"Quit", SIGQUIT}, EndingSignal{"Segv", SIGSEGV},
                      EndingSignal{"Bus", SIGBUS}, EndingSignal{"Fpe", SIGFPE},
                      EndingSignal{"Ill", SIGILL}, EndingSignal{"Abrt", SIGABRT}),
    CaseName{});

using HangUpTest = ProgramTest;

TEST_F(HangUpTest, EndsWithTheSignalsStatus) {
  // The terminal counts as gone: nothing is written to it any more, so only
  // the settings and the status are there to check.
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  ASSERT_TRUE(terminal().SendSignal(SIGHUP));
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGHUP);
  EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
}

using SuspendTest = ProgramTest;

TEST_F(SuspendTest, StopsWithTheTerminalHandedBackAndRepaintsAllWhenContinued) {
  Launch launch = WithShellText();
  launch.jobControl = true;
  Start(launch);
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().SendKeys("ab");
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("ab")));
  const std::string shellSettings = terminal().TerminalSettingsBefore();

  ASSERT_TRUE(terminal().SendSignal(SIGTSTP));
  ASSERT_TRUE(terminal().WaitForStop());
  EXPECT_EQ(terminal().TerminalSettingsNow(), shellSettings);
  // Whatever writes to the terminal meanwhile does so in its own colours.
  terminal().WriteToTerminal("\r\n[stopped]");
  ExpectShellTextInDefaultColours(terminal(), "[stopped]");

  // Meanwhile the screen is lost; after the continue it all comes back.
  terminal().ResetPane();
  terminal().WriteToTerminal("garbage\r\n\r\ngarbage");
  ASSERT_TRUE(terminal().ContinueInForeground());
  ExpectedScreen banner = TitleBanner("ab");
  banner.cursorVisible = true;
  ASSERT_TRUE(terminal().WaitFor(banner));
  EXPECT_NE(terminal().TerminalSettingsNow(), shellSettings);

  // Raw again: Ctrl-C is a character, and Enter ends the line.
  terminal().SendHex("\x03");
  ExpectedScreen heart = TitleBanner("ab\u2665");
  heart.cursor = Position{23, 6};
  ASSERT_TRUE(terminal().WaitFor(heart));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));

  // And a later end still restores.
  ASSERT_TRUE(terminal().SendSignal(SIGTERM));
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(terminal().TerminalSettingsAfter(), shellSettings);
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

}  // namespace
}  // namespace zl::test

// Every way out leaves the terminal as the program found it: settings,
// cursor and colours; and a stop hands the terminal back until the program
// continues.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

// What the pane's shell prints once the program has ended.
constexpr std::string_view kShellText = "[shell]";

// Printed with no line end of its own: it shows where a shell's prompt
// would start.
Launch WithShellText() {
  Launch launch;
  launch.afterwards = kShellText;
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
// with the cursor visible, and at the start of a row (of `atRow`, when given):
// never glued to the program's last text.
void ExpectShellTextInDefaultColours(const TmuxPane& terminal, std::string_view text,
                                     std::optional<int> atRow = std::nullopt) {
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
  const Screen screen = terminal.Capture();
  const auto row = std::find_if(screen.rows.begin(), screen.rows.end(), [text](const auto& shown) {
    return shown.find(text) != std::string::npos;
  });
  ASSERT_NE(row, screen.rows.end());
  EXPECT_EQ(row->rfind(text, 0), 0u) << "not at the start of a row:\n" << screen.Describe();
  if (atRow) {
    EXPECT_EQ(row - screen.rows.begin() + 1, *atRow) << screen.Describe();
  }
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
  int shellRow;  // where the shell goes on: below the screen's last text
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
  ExpectShellTextInDefaultColours(terminal(), kShellText, GetParam().shellRow);
}

INSTANTIATE_TEST_SUITE_P(Menu, TypedEndingTest,
                         ::testing::Values(TypedEnding{"ChoiceThree", "3", 0, 4},
                                           TypedEnding{"RunTimeError", "1E39", 1, 6}),
                         CaseName{});

TEST(EndOfInput, LeavesTheShellAFreshLine) {
  Launch launch = WithShellText();
  launch.arguments = {"-c", "exec \"$0\" < /dev/null", ZORBIS_LAB_BINARY};
  const TmuxPane terminal("/bin/sh", {}, launch);
  int status = -1;
  ASSERT_TRUE(terminal.WaitForExit(status));
  EXPECT_EQ(status, 0);
  ExpectedScreen banner = TitleBanner();
  banner.rows[24] = kShellText;
  banner.cursor.reset();
  EXPECT_TRUE(terminal.WaitFor(banner));
  ExpectShellTextInDefaultColours(terminal, kShellText, 24);
}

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
  // Below the banner's "? abc" on row 23, after what the shell says of the
  // signal.
  EXPECT_EQ(terminal().Capture().Row(23), "? abc");
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

// TERM, INT and QUIT take the orderly end; the crash signals (SEGV to ABRT)
// and the signals the program has no use for (USR1 on) the crash path; both
// must restore.
INSTANTIATE_TEST_SUITE_P(
    Signals, EndingSignalTest,
    ::testing::Values(EndingSignal{"Term", SIGTERM}, EndingSignal{"Int", SIGINT},
                      EndingSignal{"Quit", SIGQUIT}, EndingSignal{"Segv", SIGSEGV},
                      EndingSignal{"Bus", SIGBUS}, EndingSignal{"Fpe", SIGFPE},
                      EndingSignal{"Ill", SIGILL}, EndingSignal{"Abrt", SIGABRT},
                      EndingSignal{"Usr1", SIGUSR1}, EndingSignal{"Alrm", SIGALRM},
                      EndingSignal{"Xfsz", SIGXFSZ}, EndingSignal{"Rtmin", SIGRTMIN}),
    CaseName{});

// Output into a pipe whose reader has gone: the write fails, and the program
// ends as on any failed write, with status 1 and the terminal it reads the
// keys from as it was, where a signal would have left it raw.
TEST(ClosedPipe, EndsWithOneAndTheKeyboardsTerminalAsItWas) {
  Launch launch;
  launch.arguments = {"-c", "{ \"$0\" --ticks 0; echo \"[status $?]\" >&2; } | head -c 100",
                      ZORBIS_LAB_BINARY};
  const TmuxPane terminal("/bin/sh", {}, launch);
  ASSERT_TRUE(terminal.WaitUntil(
      [](const Screen& screen) { return !screen.rows.empty() && !screen.Row(1).empty(); },
      "the first 100 bytes of the title banner"));
  terminal.Enter();
  const auto statusRow = [](const Screen& screen) {
    const auto row = std::find_if(screen.rows.begin(), screen.rows.end(), [](const auto& text) {
      return text.find("[status ") != std::string::npos;
    });
    return row == screen.rows.end() ? std::string() : *row;
  };
  ASSERT_TRUE(terminal.WaitUntil([&](const Screen& screen) { return !statusRow(screen).empty(); },
                                 "the program's status"));
  EXPECT_NE(statusRow(terminal.Capture()).find("[status 1]"), std::string::npos)
      << terminal.Capture().Describe();
  int status = -1;
  ASSERT_TRUE(terminal.WaitForExit(status));
  EXPECT_EQ(terminal.TerminalSettingsAfter(), terminal.TerminalSettingsBefore());
}

// Started with the ending signals ignored, as by nohup or as a background
// job of a shell without job control: they stay ignored.
TEST(IgnoredSignals, StayIgnored) {
  Launch launch;
  launch.arguments = {"-c", "trap '' HUP INT QUIT TERM; exec \"$0\"", ZORBIS_LAB_BINARY};
  const TmuxPane terminal("/bin/sh", {}, launch);
  ASSERT_TRUE(terminal.WaitFor(TitleBanner()));
  for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM}) {
    ASSERT_TRUE(terminal.SendSignal(signal));
  }
  terminal.SendKeys("ab");
  ASSERT_TRUE(terminal.WaitFor(TitleBanner("ab")));
  terminal.Enter();
  ASSERT_TRUE(terminal.WaitFor(Disclaimer()));
  ASSERT_TRUE(terminal.SendSignal(SIGUSR1));
  int status = -1;
  ASSERT_TRUE(terminal.WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGUSR1);
  EXPECT_EQ(terminal.TerminalSettingsAfter(), terminal.TerminalSettingsBefore());
}

TEST(IgnoredSignals, AHangUpStillEndsTheProgramButNotByTheSignal) {
  Launch launch;
  launch.arguments = {"-c", "trap '' HUP; exec \"$0\"", ZORBIS_LAB_BINARY};
  const TmuxPane terminal("/bin/sh", {}, launch);
  ASSERT_TRUE(terminal.WaitFor(TitleBanner()));
  terminal.KillPane();
  int status = -1;
  ASSERT_TRUE(terminal.WaitForExit(status));
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(terminal.ReleaseShell());
}

using HangUpTest = ProgramTest;

TEST_F(HangUpTest, SentWhileTheTerminalIsThereLeavesItAsAnyOtherSignal) {
  // `kill -HUP`: the terminal still answers, so it gets its colours and a
  // fresh line back, as after SIGTERM.
  Start(WithShellText());
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  ASSERT_TRUE(terminal().SendSignal(SIGHUP));
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGHUP);
  EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

TEST_F(HangUpTest, ClosingTheTerminalEndsWithTheSignalsStatus) {
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().KillPane();
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGHUP);
  EXPECT_TRUE(terminal().ReleaseShell());
}

// Raw: Ctrl-C is a character, and Enter ends the line. The banner's line
// already holds `typed`.
void ExpectRawModeAtTheBanner(const TmuxPane& terminal, const std::string& typed) {
  terminal.SendHex("\x03");
  ExpectedScreen heart = TitleBanner(typed + "\u2665");
  heart.cursor = Position{23, 3 + static_cast<int>(typed.size()) + 1};
  ASSERT_TRUE(terminal.WaitFor(heart));
  terminal.Enter();
  ASSERT_TRUE(terminal.WaitFor(Disclaimer()));
}

// A later end still gives the shell its settings back.
void ExpectTerminateRestores(const TmuxPane& terminal, const std::string& shellSettings) {
  ASSERT_TRUE(terminal.SendSignal(SIGTERM));
  int status = -1;
  ASSERT_TRUE(terminal.WaitForExit(status));
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(terminal.TerminalSettingsAfter(), shellSettings);
}

class SuspendTest : public ProgramTest {
 protected:
  // Starts the program as a job of its own, as an interactive shell does,
  // and types `typed` at the banner.
  void StartAsJob(const std::string& typed) {
    Launch launch = WithShellText();
    launch.jobControl = true;
    Start(launch);
    ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
    terminal().SendKeys(typed);
    ASSERT_TRUE(terminal().WaitFor(TitleBanner(typed)));
  }
};

TEST_F(SuspendTest, StopsWithTheTerminalHandedBackAndRepaintsAllWhenContinued) {
  ASSERT_NO_FATAL_FAILURE(StartAsJob("ab"));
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

  ExpectRawModeAtTheBanner(terminal(), "ab");
  ExpectTerminateRestores(terminal(), shellSettings);
  ExpectShellTextInDefaultColours(terminal(), kShellText);
}

// Until the program has taken the terminal again after a continue.
::testing::AssertionResult WaitForSettingsOtherThan(const TmuxPane& terminal,
                                                    const std::string& settings) {
  const auto deadline = TmuxPane::Clock::now() + TmuxPane::kTimeout;
  while (terminal.TerminalSettingsNow() == settings) {
    if (TmuxPane::Clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "the terminal kept the settings " << settings;
    }
    std::this_thread::sleep_for(TmuxPane::kPollInterval);
  }
  return ::testing::AssertionSuccess();
}

TEST_F(SuspendTest, AStopWithoutNoticeTakesTheTerminalBackWhenContinued) {
  ASSERT_NO_FATAL_FAILURE(StartAsJob(""));
  const std::string shellSettings = terminal().TerminalSettingsBefore();

  ASSERT_TRUE(terminal().SendSignal(SIGSTOP));
  ASSERT_TRUE(terminal().WaitForStop());
  // As bash does when a job stops: its own settings back on the terminal.
  terminal().SetTerminalSettings(shellSettings);
  ASSERT_TRUE(terminal().ContinueInForeground());
  ASSERT_TRUE(WaitForSettingsOtherThan(terminal(), shellSettings));

  ExpectRawModeAtTheBanner(terminal(), "");
  ExpectTerminateRestores(terminal(), shellSettings);
}

TEST_F(SuspendTest, AContinueInTheBackgroundWaitsForTheForegroundBeforeItDraws) {
  ASSERT_NO_FATAL_FAILURE(StartAsJob("ab"));
  const std::string shellSettings = terminal().TerminalSettingsBefore();

  ASSERT_TRUE(terminal().SendSignal(SIGSTOP));
  ASSERT_TRUE(terminal().WaitForStop());
  terminal().SetTerminalSettings(shellSettings);
  terminal().ResetPane();
  terminal().WriteToTerminal(kShellText);
  // Continued while the shell has the terminal: stopped again (SIGTTOU)
  // before anything is drawn or set.
  ASSERT_TRUE(terminal().SendSignal(SIGCONT));
  ASSERT_TRUE(terminal().WaitUntilProgramStopped());
  const Screen meanwhile = terminal().Capture();
  EXPECT_TRUE(ExpectedScreen({{1, std::string(kShellText)}}).Matches(meanwhile))
      << meanwhile.Describe();
  EXPECT_EQ(terminal().TerminalSettingsNow(), shellSettings);

  // In the foreground it all comes back.
  ASSERT_TRUE(terminal().ContinueInForeground());
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("ab")));
  ASSERT_TRUE(WaitForSettingsOtherThan(terminal(), shellSettings));
  ExpectRawModeAtTheBanner(terminal(), "ab");
  ExpectTerminateRestores(terminal(), shellSettings);
}

}  // namespace
}  // namespace zl::test

// The Windows program in wine's console, in a tmux pane: the keys, the
// screens, a resize and each ending, with the console's modes read back
// around the run by console_check in the same console.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

class WindowsConsoleTest : public ProgramTest {
 protected:
  void SetUp() override {
    ProgramTest::SetUp();
    // A parameterised test's name holds a '/'.
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    const std::string stem = std::filesystem::temp_directory_path() /
                             ("zl-console-" + std::to_string(::getpid()) + "-" + name);
    report_ = stem + ".report";
    resize_ = stem + ".resize";
    std::filesystem::remove(report_);
  }
  void TearDown() override {
    std::filesystem::remove(report_);
    std::filesystem::remove(resize_);
  }

  Launch WithReport() const {
    Launch launch;
    launch.environment = {"ZL_CONSOLE_REPORT=" + report_, "ZL_CONSOLE_RESIZE=" + resize_};
    return launch;
  }
  void StartChecked() { Start(WithReport()); }

  // Asks console_check to resize the console and waits until it has.
  ::testing::AssertionResult ResizeConsole(int columns, int rows) const {
    {
      std::ofstream request(resize_ + ".new");
      request << columns << ' ' << rows << '\n';
    }
    std::filesystem::rename(resize_ + ".new", resize_);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::filesystem::exists(resize_)) {
      if (std::chrono::steady_clock::now() > deadline) {
        return ::testing::AssertionFailure() << "console_check did not resize the console";
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return ::testing::AssertionSuccess();
  }

  // The program has ended with `expected`; the console's modes and code
  // page are as they were before it, and the terminal's settings too.
  void ExpectEndedAndRestored(int expected) const {
    ExpectEndedAndRestored(terminal(), {expected});
  }
  void ExpectEndedAndRestored(const TmuxPane& pane, const std::vector<int>& expected) const {
    int status = -1;
    ASSERT_TRUE(pane.WaitForExit(status));
    EXPECT_THAT(status, ::testing::AnyOfArray(expected));
    std::ifstream file(report_);
    std::string before;
    std::string after;
    std::getline(file, before);
    std::getline(file, after);
    ASSERT_TRUE(before.starts_with("before ")) << before;
    ASSERT_TRUE(after.starts_with("after ")) << after;
    EXPECT_EQ(after.substr(6), before.substr(7));
    EXPECT_EQ(pane.TerminalSettingsAfter(), pane.TerminalSettingsBefore());
  }

  // The program in the console with its keys from the pipe of `writer`, a
  // shell command that bash starts beside it and does not wait for.
  std::unique_ptr<TmuxPane> StartWithKeysFrom(const std::string& writer) const {
    Launch launch = WithReport();
    launch.arguments = {"-c", "exec \"$0\" --ticks 47130 < <(" + writer + ")", ZORBIS_LAB_BINARY};
    return std::make_unique<TmuxPane>("bash", PaneSize{}, launch);
  }

  std::string report_;
  std::string resize_;
};

TEST_F(WindowsConsoleTest, EditsTheLineWithTheConsolesKeys) {
  StartChecked();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  struct Step {
    const char* bytes;
    const char* shown;
  };
  // Ctrl-C: wine's console sends it as a control event, which the program
  // types as the key; Windows' own sends the key event. It comes alone:
  // the terminal's interrupt character that wine relies on throws away
  // whatever was typed before it and not yet read.
  for (const Step step :
       {Step{"abc", "abc"}, Step{"\x7f", "ab"}, Step{"\x1b[D", "a"}, Step{"é░", "aé░"},
        Step{"\x1b", ""}, Step{"x", "x"}, Step{"\x03", "x♥"}}) {
    terminal().SendHex(step.bytes);
    ExpectedScreen expected = TitleBanner(step.shown);
    ASSERT_TRUE(terminal().WaitFor(expected)) << "after " << step.shown;
  }
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

// Keys typed in a burst, as a fast typist sends them: wine's console hands
// the Ctrl-C over as a control event of its own, ahead of the keys typed
// before it, which still wait in its input. (The terminal's interrupt
// character throws away the keys that wine's console has not read yet, as
// when they come in the same write or while it is still busy with the
// first frame: the letters go in a write of their own, once the console
// has had time to settle.)
TEST_F(WindowsConsoleTest, KeysTypedTogetherWithCtrlCKeepTheirOrder) {
  StartChecked();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  terminal().SendKeys("abc");
  terminal().SendHex("\x03");
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("abc♥")));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

// What the shell sees of STATUS_CONTROL_C_EXIT, the status of a console
// program that a break ends: its low byte.
constexpr int kBreakStatus = 0xC000013A & 0xFF;

// With the keys not from the console, Ctrl-C is a break: the console is
// given back and the program ends as after any break.
TEST_F(WindowsConsoleTest, CtrlCWithTheKeysOnAPipeEndsAsABreak) {
  const auto pane = StartWithKeysFrom("(trap '' INT; sleep 30; printf 'x\\n')");
  ASSERT_TRUE(pane->WaitFor(TitleBanner()));
  pane->SendHex("\x03");
  ExpectEndedAndRestored(*pane, {kBreakStatus});
}

// The same Ctrl-C also ends the pipe's writer: the end of the keys and the
// break race each other, and whichever comes first gives the console back
// and ends the program, the other waiting for it. A few runs, as the race
// goes either way.
TEST_F(WindowsConsoleTest, CtrlCThatAlsoEndsThePipesWriterEndsOnce) {
  for (int run = 0; run < 3; ++run) {
    std::filesystem::remove(report_);
    const auto pane = StartWithKeysFrom("(sleep 30; printf 'x\\n')");
    ASSERT_TRUE(pane->WaitFor(TitleBanner())) << "run " << run;
    pane->SendHex("\x03");
    // The end of input first: status 0, as at any end of the keys.
    ExpectEndedAndRestored(*pane, {0, kBreakStatus});
    if (HasFailure()) {
      FAIL() << "run " << run;
    }
  }
}

struct Ending {
  const char* name;
  std::string typed;  // at the menu
  int status;
  int errorRow;  // the error line's row, 0 for none
  int shellRow;  // where the cursor is left: below the screen's last text
};

void PrintTo(const Ending& testCase, std::ostream* out) {
  *out << testCase.name;
}

class WindowsEndingTest : public WindowsConsoleTest,
                          public ::testing::WithParamInterface<Ending> {};

TEST_P(WindowsEndingTest, EndsWithItsStatusAndTheConsoleAsFound) {
  const Ending& ending = GetParam();
  Start(WithReport());
  ASSERT_TRUE(GoToMenu(terminal()));
  terminal().SendKeys(ending.typed);
  ASSERT_TRUE(terminal().WaitFor(Menu(ending.typed)));
  terminal().Enter();
  ExpectEndedAndRestored(ending.status);
  ExpectedScreen ended = Menu(ending.typed);
  if (ending.errorRow != 0) {
    ended.rows[ending.errorRow] = "Error 6 at pgm-ctr: 1284";
  }
  ended.cursor = Position{ending.shellRow, 1};
  ended.cursorVisible = true;
  EXPECT_TRUE(terminal().WaitFor(ended));
}

INSTANTIATE_TEST_SUITE_P(Menu, WindowsEndingTest,
                         ::testing::Values(Ending{"ChoiceThree", "3", 0, 0, 4},
                                           Ending{"RunTimeError", "1E39", 1, 5, 6}),
                         CaseName{});

// The refusal names the console, as the help does.
TEST_F(WindowsConsoleTest, ATooNarrowConsoleIsRefused) {
  Start(WithReport(), PaneSize{.columns = 39, .rows = 25});
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 1);
  EXPECT_TRUE(terminal().WaitUntil(
      [](const Screen& screen) {
        std::string text;
        for (const std::string& row : screen.rows) {
          text += row;
        }
        return text.find("zorbis-lab: the console is 39x25; it needs at least 40x24") !=
               std::string::npos;
      },
      "the refusal"));
}

// As on a terminal (tests/e2e/tmux/resize_test.cpp), with the console's
// window resized from inside: wine's console does not follow the pane.
TEST_F(WindowsConsoleTest, ShrinkingShowsTheTopLeftAndGrowingBackShowsAll) {
  constexpr PaneSize kSmall{.columns = 60, .rows = 20};
  StartChecked();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));

  // The pause on row 23 is out of sight; what is typed there still counts.
  ASSERT_TRUE(ResizeConsole(kSmall.columns, kSmall.rows));
  ASSERT_TRUE(terminal().WaitFor(CutTo(TitleBanner(), kSmall)));
  const std::string typed(70, 'x');
  terminal().SendKeys(typed);
  ASSERT_TRUE(ResizeConsole(80, 25));
  ExpectedScreen banner = TitleBanner(typed);
  banner.cursorVisible = true;
  ASSERT_TRUE(terminal().WaitFor(banner));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));

  // The disclaimer's long lines are cut at the edge, not wrapped.
  ASSERT_TRUE(ResizeConsole(kSmall.columns, kSmall.rows));
  ASSERT_TRUE(terminal().WaitFor(CutTo(Disclaimer(), kSmall)));
  terminal().SendKeys(typed);
  ExpectedScreen disclaimer = Disclaimer();
  disclaimer.rows[6] = "? " + typed;
  ASSERT_TRUE(terminal().WaitFor(CutTo(disclaimer, kSmall)));
  ASSERT_TRUE(ResizeConsole(80, 25));
  disclaimer.cursor = Position{6, 73};
  ASSERT_TRUE(terminal().WaitFor(disclaimer));
}

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t found; (found = text.find(separator, start)) != std::string::npos;) {
    parts.push_back(text.substr(start, found - start));
    start = found + separator.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The recorded session typed line by line: before each line, the console
// shows the frame the plain transcript holds for that wait.
TEST_F(WindowsConsoleTest, ShowsEachScreenOfTheRecordedSession) {
  Launch launch;
  launch.arguments = {"--ticks", "47130"};
  Start(launch);
  const std::vector<std::string> frames =
      Split(FileText(ZL_PLAIN_GOLDEN_DIR "/whole_session.txt"), "\f\n");
  const std::vector<std::string> lines =
      Split(FileText(ZL_PLAIN_GOLDEN_DIR "/whole_session.keys"), "\n");
  ASSERT_GE(lines.size(), frames.size() - 1);
  for (std::size_t index = 0; index < frames.size(); ++index) {
    const std::vector<std::string> rows = Split(frames[index], "\n");
    ASSERT_TRUE(terminal().WaitUntil(
        [&rows](const Screen& screen) {
          for (int row = 1; row <= 24; ++row) {
            if (screen.Row(row) != rows[static_cast<std::size_t>(row - 1)]) {
              return false;
            }
          }
          return true;
        },
        "frame " + std::to_string(index + 1) + " of the transcript"));
    if (index + 1 < frames.size()) {
      terminal().SendKeys(lines[index]);
      terminal().Enter();
    }
  }
  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 0);
}

}  // namespace
}  // namespace zl::test

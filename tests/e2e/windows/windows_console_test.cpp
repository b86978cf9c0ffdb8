// The Windows program in wine's console, in a tmux pane: the keys, the
// screens, a resize and each ending, with the console's modes read back
// around the run by console_check in the same console.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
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
    const std::string stem = std::filesystem::temp_directory_path() /
                             ("zl-console-" + std::to_string(::getpid()) + "-" +
                              ::testing::UnitTest::GetInstance()->current_test_info()->name());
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
    int status = -1;
    ASSERT_TRUE(terminal().WaitForExit(status));
    EXPECT_EQ(status, expected);
    std::ifstream file(report_);
    std::string before;
    std::string after;
    std::getline(file, before);
    std::getline(file, after);
    ASSERT_TRUE(before.starts_with("before ")) << before;
    ASSERT_TRUE(after.starts_with("after ")) << after;
    EXPECT_EQ(after.substr(6), before.substr(7));
    EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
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
  // types as the key; Windows' own sends the key event.
  for (const Step step : {Step{"abc", "abc"}, Step{"\x7f", "ab"}, Step{"\x1b[D", "a"},
                          Step{"é░", "aé░"}, Step{"\x1b", ""}, Step{"x\x03", "x♥"}}) {
    terminal().SendHex(step.bytes);
    ExpectedScreen expected = TitleBanner(step.shown);
    ASSERT_TRUE(terminal().WaitFor(expected)) << "after " << step.shown;
  }
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

TEST_F(WindowsConsoleTest, ChoiceThreeEndsWithZeroAndTheConsoleAsFound) {
  Start(WithReport());
  ASSERT_TRUE(GoToMenu(terminal()));
  terminal().SendKeys("3");
  ASSERT_TRUE(terminal().WaitFor(Menu("3")));
  terminal().Enter();
  ExpectEndedAndRestored(0);
  ExpectedScreen ended = Menu("3");
  ended.cursor = Position{4, 1};
  ended.cursorVisible = true;
  EXPECT_TRUE(terminal().WaitFor(ended));
}

TEST_F(WindowsConsoleTest, ARunTimeErrorEndsWithOneAndTheConsoleAsFound) {
  Start(WithReport());
  ASSERT_TRUE(GoToMenu(terminal()));
  terminal().SendKeys("1E39");
  ASSERT_TRUE(terminal().WaitFor(Menu("1E39")));
  terminal().Enter();
  ExpectEndedAndRestored(1);
  ExpectedScreen ended = Menu("1E39");
  ended.rows[5] = "Error 6 at pgm-ctr: 1284";
  ended.cursor = Position{6, 1};
  ended.cursorVisible = true;
  EXPECT_TRUE(terminal().WaitFor(ended));
}

TEST_F(WindowsConsoleTest, ShrinkingShowsTheTopLeftAndGrowingBackShowsAll) {
  StartChecked();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  ASSERT_TRUE(ResizeConsole(60, 25));
  terminal().SendKeys("a");
  // Each row cut at column 60: the banner's rows are narrower, the pause too.
  ASSERT_TRUE(terminal().WaitUntil(
      [](const Screen& screen) {
        for (const std::string& row : screen.rows) {
          if (std::string_view(row).find_first_not_of(' ', 60) != std::string::npos &&
              row.size() > 60 * 3) {
            return false;
          }
        }
        return screen.Row(23).starts_with("? a");
      },
      "the pause with the typed key in a 60-column window"));
  ASSERT_TRUE(ResizeConsole(80, 25));
  terminal().SendKeys("b");
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("ab")));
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

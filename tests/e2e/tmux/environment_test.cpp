// What the environment changes on the screen: NO_COLOR, and a terminal that
// takes no escape sequences.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

Launch WithEnvironment(std::string variable) {
  Launch launch;
  launch.environment = {std::move(variable)};
  return launch;
}

// Every cell of the pane, listed where it is not in the terminal's own
// colours.
std::string ColouredCells(const std::vector<std::vector<StyledCell>>& rows) {
  std::string coloured;
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const StyledCell& cell = rows[row][column];
      if (cell.foreground != -1 || cell.background != -1) {
        coloured += " " + std::to_string(row + 1) + ":" + std::to_string(column + 1) + " in " +
                    std::to_string(cell.foreground) + " on " + std::to_string(cell.background);
      }
    }
  }
  return coloured;
}

using NoColourTest = ProgramTest;

TEST_F(NoColourTest, CellsAreInTheTerminalsOwnColours) {
  Start(WithEnvironment("NO_COLOR=1"));
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().SendKeys("typed");
  ASSERT_TRUE(terminal().WaitFor(TitleBanner("typed")));
  const std::vector<std::vector<StyledCell>> rows = terminal().CaptureWithEscapes();
  ASSERT_GE(rows.size(), 23U);
  ASSERT_GE(rows[1].size(), 45U);  // drawn cells, up to the title's closing bar
  EXPECT_EQ(ColouredCells(rows), "");
}

// `text` is a row of its own on the pane, from column 1.
bool ShowsRow(const Screen& screen, const std::string& text) {
  for (const std::string& row : screen.rows) {
    if (row == text) {
      return true;
    }
  }
  return false;
}

using DumbTerminalTest = ProgramTest;

TEST_F(DumbTerminalTest, WritesPlainFramesAndEndsOnChoiceThree) {
  Start(WithEnvironment("TERM=dumb"));
  const std::string title = At(30, "| Zorbi's Lab! |");
  ASSERT_TRUE(
      terminal().WaitUntil([&title](const Screen& screen) { return ShowsRow(screen, title); },
                           "the title banner's frame"));
  // Nothing is echoed on such a terminal: the keys can go all at once. The
  // banner, the disclaimer, five log-in lines, the user name and the menu.
  for (int pause = 0; pause < 7; ++pause) {
    terminal().Enter();
  }
  terminal().SendKeys("Bob");
  terminal().Enter();
  terminal().SendKeys("3");
  terminal().Enter();

  int status = -1;
  ASSERT_TRUE(terminal().WaitForExit(status));
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(terminal().WaitUntil(
      [](const Screen& screen) {
        return ShowsRow(screen, std::string(kMenuLine1)) &&
               ShowsRow(screen, std::string(kMenuLine2)) && ShowsRow(screen, "? 3");
      },
      "the menu's last frame"));
  EXPECT_EQ(ColouredCells(terminal().CaptureWithEscapes()), "");
  EXPECT_TRUE(terminal().CursorVisible());
  EXPECT_EQ(terminal().TerminalSettingsAfter(), terminal().TerminalSettingsBefore());
}

}  // namespace
}  // namespace zl::test

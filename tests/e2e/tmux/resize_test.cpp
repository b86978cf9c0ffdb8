// Resizing the terminal: it shows what fits of the grid, from the top left,
// and the whole grid again once it is big enough. The text mode chosen at the
// start stays.

#include <gtest/gtest.h>
#include <signal.h>

#include <string>
#include <string_view>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

constexpr PaneSize kFull{.columns = 80, .rows = 25};
constexpr PaneSize kSmall{.columns = 60, .rows = 20};

using ResizeTest = ProgramTest;

TEST_F(ResizeTest, ShrinkingShowsTheTopLeftAndGrowingBackShowsAll) {
  Start(kFull);
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));

  // The pause on row 23 is out of sight; what is typed there still counts,
  // and a line longer than the terminal is wide stays one row of the
  // 80-column grid.
  ASSERT_TRUE(terminal().Resize(kSmall));
  ASSERT_TRUE(terminal().WaitFor(CutTo(TitleBanner(), kSmall)));
  const std::string typed(70, 'x');
  terminal().SendKeys(typed);
  ASSERT_TRUE(terminal().Resize(kFull));
  ExpectedScreen banner = TitleBanner(typed);
  banner.cursorVisible = true;
  ASSERT_TRUE(terminal().WaitFor(banner));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));

  // The disclaimer's long lines are cut at the edge, not wrapped.
  ASSERT_TRUE(terminal().Resize(kSmall));
  ASSERT_TRUE(terminal().WaitFor(CutTo(Disclaimer(), kSmall)));
  terminal().SendKeys(typed);
  ExpectedScreen disclaimer = Disclaimer();
  disclaimer.rows[6] = "? " + typed;
  ASSERT_TRUE(terminal().WaitFor(CutTo(disclaimer, kSmall)));
  ASSERT_TRUE(terminal().Resize(kFull));
  disclaimer.cursor = Position{6, 73};
  ASSERT_TRUE(terminal().WaitFor(disclaimer));
}

TEST_F(ResizeTest, FortyColumnsChosenAtTheStartStayWhenTheTerminalWidens) {
  Start({.columns = 60, .rows = 25});
  ASSERT_TRUE(terminal().WaitUntil([](const Screen& screen) { return screen.Row(24) == "?"; },
                                   "the banner's pause on row 24"));
  ASSERT_TRUE(terminal().Resize(kFull));
  terminal().Enter();
  // Its lines still wrap at column 40.
  ExpectedScreen disclaimer;
  int row = 1;
  for (const std::string_view line : kDisclaimer) {
    for (std::size_t start = 0; start < line.size(); start += 40) {
      disclaimer.rows[row++] = line.substr(start, 40);
    }
  }
  disclaimer.rows[row] = "? ";
  disclaimer.cursor = Position{row, 3};
  ASSERT_TRUE(terminal().WaitFor(disclaimer));
}

TEST_F(ResizeTest, AResizeWhileStoppedIsSeenWhenContinued) {
  Launch launch;
  launch.jobControl = true;
  Start(launch, kFull);
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));

  // The window's change goes to the shell, which has the terminal meanwhile.
  ASSERT_TRUE(terminal().SendSignal(SIGTSTP));
  ASSERT_TRUE(terminal().WaitForStop());
  constexpr PaneSize kNarrow{.columns = 50, .rows = 24};
  ASSERT_TRUE(terminal().Resize(kNarrow));
  ASSERT_TRUE(terminal().ContinueInForeground());
  ASSERT_TRUE(terminal().WaitFor(CutTo(Disclaimer(), kNarrow)));
}

}  // namespace
}  // namespace zl::test

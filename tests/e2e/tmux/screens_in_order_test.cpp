// From the first screen to the menu, as a user at a terminal goes through it.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

using SessionFlowTest = ProgramTest;

TEST_F(SessionFlowTest, BannerDisclaimerLogInAndUserNameLeadToTheMenu) {
  Start();
  ExpectedScreen banner = TitleBanner();
  banner.cursorVisible = true;  // every wait is a typed line, so it shows the cursor
  ASSERT_TRUE(terminal().WaitFor(banner));
  ASSERT_TRUE(GoToMenu(terminal(), "Bob"));
}

TEST_F(SessionFlowTest, EveryCellIsLightGreyOnBlack) {
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  const std::vector<std::vector<StyledCell>> rows = terminal().CaptureWithEscapes();
  ASSERT_GE(rows.size(), 11U);
  // The title row holds drawn cells up to its closing bar in column 45.
  ASSERT_GE(rows[1].size(), 45U);
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      const StyledCell& cell = rows[row][column];
      EXPECT_EQ(cell.foreground, 7)
          << "row " << row + 1 << ", column " << column + 1 << " '" << cell.glyph << "'";
      EXPECT_EQ(cell.background, 0)
          << "row " << row + 1 << ", column " << column + 1 << " '" << cell.glyph << "'";
    }
  }
}

struct PauseCase {
  const char* name;
  std::string typed;
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const PauseCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class PauseTest : public ProgramTest, public ::testing::WithParamInterface<PauseCase> {};

TEST_P(PauseTest, EndsOnEnterWhateverWasTyped) {
  Start();
  ASSERT_TRUE(terminal().WaitFor(TitleBanner()));
  terminal().SendKeys(GetParam().typed);
  ASSERT_TRUE(terminal().WaitFor(TitleBanner(GetParam().typed)));
  terminal().Enter();
  ASSERT_TRUE(terminal().WaitFor(Disclaimer()));
}

INSTANTIATE_TEST_SUITE_P(Lines, PauseTest,
                         ::testing::Values(PauseCase{"Words", "go on"},
                                           PauseCase{"CommasAndQuotes", R"(a, "b", c)"},
                                           PauseCase{"UnclosedQuote", R"("unclosed)"}),
                         CaseName{});

}  // namespace
}  // namespace zl::test

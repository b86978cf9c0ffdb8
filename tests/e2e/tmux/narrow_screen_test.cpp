// A terminal narrower than 80 columns gets the 40-column text mode.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "e2e/tmux/program_screens.hpp"
#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {
namespace {

constexpr int kWidth = 40;

using NarrowScreenTest = ProgramTest;

TEST_F(NarrowScreenTest, DrawsTheBannerAndTheDisclaimerInFortyColumns) {
  Start({.columns = 60, .rows = 25});
  // The sixteen-character rules and titles do not fit behind column 30 and
  // each starts a row of its own; the banner then runs six rows past the
  // window, which scrolls them out.
  ASSERT_TRUE(terminal().WaitFor(ExpectedScreen({{1, At(30, "    V. 2.0")},
                                                 {3, At(34, "_______")},
                                                 {5, At(34, "|T.Rex|")},
                                                 {7, At(34, "-------")},
                                                 {12, " Press any key to continue."},
                                                 {24, "? "}},
                                                Position{24, 3})));
  terminal().Enter();

  // Longer lines wrap at column 40 onto the next row.
  ExpectedScreen disclaimer;
  int row = 1;
  for (const std::string_view line : kDisclaimer) {
    for (std::size_t start = 0; start < line.size(); start += kWidth) {
      disclaimer.rows[row++] = line.substr(start, kWidth);
    }
  }
  disclaimer.rows[row] = "? ";
  disclaimer.cursor = Position{row, 3};
  ASSERT_TRUE(terminal().WaitFor(disclaimer));
}

}  // namespace
}  // namespace zl::test

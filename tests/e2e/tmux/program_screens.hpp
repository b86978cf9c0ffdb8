#pragma once

// The program's screens as the user meets them on the way to the menu, and
// the steps that get a test there.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tmux/tmux_pane.hpp"

namespace zl::test {

inline constexpr std::array<std::string_view, 5> kDisclaimer = {
    "The character Zorbi is the property of Starlight Comics Inc.",
    "The author claims no rights to this software or to the character Zorbi.",
    "The author has no relation to Starlight Comics Inc.",
    "Starlight Comics Inc., please do not sue the author for using your",
    "characters.",
};

inline constexpr std::array<std::string_view, 5> kLogInLines = {
    "Logging in...", "Logging in...", "Logging in...", "Logged on!", "WELCOME TO ZORBI'S LAB!!!",
};

inline constexpr std::string_view kUserNameQuestion = "What is your user name? ";
inline constexpr std::string_view kMenuLine1 =
    "Input 1 to open a port to Zorbi, Input 2 to open a port to A & B, or";
inline constexpr std::string_view kMenuLine2 = "input 3 to close the connection to Zorbi's Lab.";

// `text` starting in `column` of its row.
std::string At(int column, std::string_view text);

// A banner screen with this title line and version text waiting at its
// pause, with `typed` after the "? ".
ExpectedScreen Banner(std::string_view titleLine, std::string_view versionText,
                      std::string_view typed = "");
// The title banner waiting at its pause, with `typed` after the "? ".
ExpectedScreen TitleBanner(std::string_view typed = "");

// `screen` as a terminal of `size` shows it: the rows and columns beyond it
// cut off, the cursor not checked.
ExpectedScreen CutTo(const ExpectedScreen& screen, PaneSize size);
// A screen of these rows from row 1 down, waiting at the last one: the line
// being typed, with the cursor after it.
ExpectedScreen WaitingAt(const std::vector<std::string>& rows);
// The disclaimer waiting at its pause.
ExpectedScreen Disclaimer();
// The log-in screen after its first `lines` status lines, waiting at the last
// one's pause.
ExpectedScreen LogIn(std::size_t lines);
// The menu waiting for the choice, with `typed` after the "? ".
ExpectedScreen Menu(std::string_view typed = "");

// From the title banner through the disclaimer, the log-in and the user name
// to the menu.
::testing::AssertionResult GoToMenu(const TmuxPane& pane, std::string_view userName = "Bob");

// Names the cases of a parameterized test by their `name` member.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& testCase) const {
    return testCase.param.name;
  }
};

// Each test runs its own copy of the program in its own terminal.
class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override;

  // Starts the program in a pane of `size`.
  void Start(PaneSize size = {});
  void Start(const Launch& launch, PaneSize size = {});
  // Starts the program and takes it to the menu.
  ::testing::AssertionResult StartAtMenu(const Launch& launch = {});
  const TmuxPane& terminal() const { return *terminal_; }

 private:
  std::unique_ptr<TmuxPane> terminal_;
};

}  // namespace zl::test

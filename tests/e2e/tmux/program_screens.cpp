/*
 * Builds the screens the tests expect and walks a tmux pane from the title banner to the menu.
 * Rows and columns count from 1, and a cursor, where given, stands just after the prompt or typed
 * text. GoToMenu waits for each screen before sending the key that leaves it, so a failure names
 * the first screen that did not appear. The fixture owns the pane, and Start must run before
 * terminal() is used.
 */
#include "e2e/tmux/program_screens.hpp"

#include "support/utf8.hpp"

#ifndef ZORBIS_LAB_BINARY
#error "ZORBIS_LAB_BINARY must name the program under test"
#endif

namespace zl::test {

std::string At(int column, std::string_view text) {
  // Column 30 gives 29 spaces; a column below 1 would wrap to a huge count and throw.
  return std::string(static_cast<std::size_t>(column - 1), ' ') + std::string(text);
}

ExpectedScreen Banner(std::string_view titleLine, std::string_view versionText,
                      std::string_view typed) {
  const std::string prompt = "? " + std::string(typed);
  return ExpectedScreen(
      {{1, At(30, "________________")},
       {2, At(30, titleLine)},
       {3, At(30, "----------------")},
       {4, At(30, versionText)},
       {6, At(34, "_______")},
       {7, At(34, "|T.Rex|")},
       {8, At(34, "-------")},
       {11, At(25, " Press any key to continue.")},
       {23, prompt}},
      // A column a character: the typed text may be UTF-8.
      Position{23, static_cast<int>(support::Utf8Characters(prompt).value_or(0)) + 1});
}

ExpectedScreen TitleBanner(std::string_view typed) {
  return Banner("| Zorbi's Lab! |", "    V. 2.0", typed);
}

ExpectedScreen CutTo(const ExpectedScreen& screen, PaneSize size) {
  ExpectedScreen cut;
  for (const auto& [row, text] : screen.rows) {
    if (row <= size.rows) {
      // Cuts by bytes, which matches columns only for ASCII text.
      cut.rows[row] = text.substr(0, static_cast<std::size_t>(size.columns));
    }
  }
  return cut;
}

ExpectedScreen WaitingAt(const std::vector<std::string>& rows) {
  ExpectedScreen screen;
  int row = 1;
  for (const std::string& text : rows) {
    screen.rows[row++] = text;
  }
  // back() needs a row to exist; with none, the cursor stays unset.
  if (!rows.empty()) {
    screen.cursor = Position{row - 1, static_cast<int>(rows.back().size()) + 1};
  }
  return screen;
}

ExpectedScreen Disclaimer() {
  ExpectedScreen screen;
  int row = 1;
  for (const std::string_view line : kDisclaimer) {
    screen.rows[row++] = line;
  }
  screen.rows[row] = "? ";
  screen.cursor = Position{row, 3};
  return screen;
}

// Status line i, from 0, is on row 2i + 1 with its pause below, so LogIn(2) waits on row 4.
// `lines` must be 1 to kLogInLines.size(): the index is unchecked, and 0 would put the cursor on
// row 0.
ExpectedScreen LogIn(std::size_t lines) {
  ExpectedScreen screen;
  int row = 1;
  for (std::size_t i = 0; i < lines; ++i) {
    screen.rows[row++] = kLogInLines[i];
    screen.rows[row++] = "? ";
  }
  screen.cursor = Position{row - 1, 3};
  return screen;
}

ExpectedScreen Menu(std::string_view typed) {
  const std::string prompt = "? " + std::string(typed);
  // Counts bytes, so `typed` has to be ASCII; "3" puts the cursor in column 4.
  return ExpectedScreen({{1, std::string(kMenuLine1)}, {2, std::string(kMenuLine2)}, {3, prompt}},
                        Position{3, static_cast<int>(prompt.size()) + 1});
}

::testing::AssertionResult GoToMenu(const TmuxPane& pane, std::string_view userName) {
  if (auto shown = pane.WaitFor(TitleBanner()); !shown) {
    return shown;
  }
  pane.Enter();
  if (auto shown = pane.WaitFor(Disclaimer()); !shown) {
    return shown;
  }
  // The first Enter here ends the disclaimer's pause; each later one ends the pause of the line
  // before.
  for (std::size_t lines = 1; lines <= kLogInLines.size(); ++lines) {
    pane.Enter();
    if (auto shown = pane.WaitFor(LogIn(lines)); !shown) {
      return shown;
    }
  }
  pane.Enter();
  const std::string question(kUserNameQuestion);
  if (auto shown = pane.WaitFor(
          ExpectedScreen({{1, question}}, Position{1, static_cast<int>(question.size()) + 1}));
      !shown) {
    return shown;
  }
  pane.SendKeys(userName);
  // Waits for the echoed name before Enter.
  if (auto shown = pane.WaitFor(ExpectedScreen({{1, question + std::string(userName)}})); !shown) {
    return shown;
  }
  pane.Enter();
  return pane.WaitFor(Menu());
}

void ProgramTest::SetUp() {
  if (!TmuxPane::TmuxAvailable()) {
    // A fatal failure in SetUp keeps the test body from running.
    GTEST_FAIL() << "tmux is not on PATH; the terminal tests need it";
  }
}

void ProgramTest::Start(PaneSize size) {
  Start(Launch{}, size);
}

void ProgramTest::Start(const Launch& launch, PaneSize size) {
  // On a second Start the new pane is created before the old one is destroyed.
  terminal_ = std::make_unique<TmuxPane>(ZORBIS_LAB_BINARY, size, launch);
}

::testing::AssertionResult ProgramTest::StartAtMenu(const Launch& launch) {
  Start(launch);
  return GoToMenu(terminal());
}

}  // namespace zl::test

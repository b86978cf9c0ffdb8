#include "platform/terminal/frame_renderer.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/cp437.hpp"
#include "support/terminal_emulator.hpp"
#include "unit/platform/terminal/random_output.hpp"

namespace zl::test {
namespace {

using support::TerminalEmulator;

// Every cell starts as "?", so that a cell no frame drew shows.
TerminalEmulator Terminal(int rows, int columns) {
  return TerminalEmulator(rows, columns, "?");
}

// Feeds a frame to the terminal, which takes nothing but the few sequences
// the renderer may send, and never text at the right margin.
void Apply(TerminalEmulator& terminal, const std::string& frame) {
  terminal.Feed(frame);
  for (const std::string& fault : terminal.faults()) {
    ADD_FAILURE() << fault;
  }
  EXPECT_TRUE(terminal.betweenSequences()) << "the frame ends inside a sequence";
  EXPECT_EQ(terminal.clampedMoves(), 0u) << terminal.firstClampedMove();
}

void ExpectShows(const TerminalEmulator& terminal, const TextScreen& screen, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= screen.width(); ++column) {
      ASSERT_EQ(terminal.At(row, column).glyph, GlyphUtf8(screen.At(row, column).code))
          << "row " << row << ", column " << column;
    }
  }
  if (!screen.cursorHidden() && !screen.WrapPending()) {
    EXPECT_EQ(terminal.cursorRow(), screen.cursorRow());
    EXPECT_EQ(terminal.cursorColumn(), screen.cursorColumn());
  }
  EXPECT_EQ(terminal.cursorVisible(), !screen.cursorHidden());
}

// A frame that paints the whole grid, onto a terminal whose cells are all
// unknown: the terminal then shows exactly the screen.
struct WholeFrameCase {
  const char* name;
  void (*write)(TextScreen& screen);  // after a clear
  bool colour = true;
  int terminalRows = 25;
  bool invalidatedFirst = false;        // a frame painted before, then forgotten
  std::vector<std::string> never = {};  // what the frame never holds
  std::string lastSgr = "0;37;40";
};

void PrintTo(const WholeFrameCase& frame, std::ostream* out) {
  *out << frame.name;
}

class WholeFrameTest : public testing::TestWithParam<WholeFrameCase> {};

TEST_P(WholeFrameTest, ClearsAndPaintsTheVisibleGrid) {
  const WholeFrameCase& frame = GetParam();
  TextScreen screen;
  screen.ClearScreen();
  frame.write(screen);
  FrameRenderer renderer;
  renderer.SetColour(frame.colour);
  renderer.SetVisibleArea(frame.terminalRows, 80);
  std::string out;
  if (frame.invalidatedFirst) {
    renderer.RenderFrame(screen, out);
    renderer.Invalidate();
    out.clear();
  }
  renderer.RenderFrame(screen, out);
  EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "hide the cursor, then clear";
  for (const std::string& never : frame.never) {
    EXPECT_EQ(out.find(never), std::string::npos) << testing::PrintToString(never);
  }
  TerminalEmulator terminal = Terminal(frame.terminalRows, 80);
  Apply(terminal, out);  // fails on any control byte outside a sequence
  ExpectShows(terminal, screen, frame.terminalRows);
  EXPECT_EQ(terminal.lastSgr(), frame.lastSgr);
}

INSTANTIATE_TEST_SUITE_P(
    FirstFrames, WholeFrameTest,
    testing::Values(WholeFrameCase{.name = "LightGreyOnBlack",
                                   .write = [](TextScreen& screen) { screen.PrintText("Hello"); }},
                    WholeFrameCase{.name = "WithoutColourInTheTerminalsOwnColours",
                                   .write = [](TextScreen& screen) { screen.PrintText("Hello"); },
                                   .colour = false,
                                   .never = {"37", "40m"},
                                   .lastSgr = "0"},
                    WholeFrameCase{.name = "EveryCodeControlCodesTooAsItsGlyph",
                                   .write =
                                       [](TextScreen& screen) {
                                         std::string all;
                                         for (int code = 0; code < 256; ++code) {
                                           all += static_cast<char>(code);
                                         }
                                         screen.WriteChars(all);
                                       }},
                    WholeFrameCase{.name = "OnATwentyFourRowTerminalNeverRow25",
                                   .write = [](TextScreen&) {},
                                   .terminalRows = 24,
                                   .never = {"\x1b[25"}},
                    WholeFrameCase{.name = "AfterInvalidateEverythingAgain",
                                   .write = [](TextScreen& screen) { screen.PrintText("kept"); },
                                   .invalidatedFirst = true}),
    [](const testing::TestParamInfo<WholeFrameCase>& frames) {
      return std::string(frames.param.name);
    });

TEST(FrameRenderer, UnchangedScreenSendsNothing) {
  TextScreen screen;
  screen.ClearScreen();
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  out.clear();
  renderer.RenderFrame(screen, out);
  EXPECT_EQ(out, "");
}

TEST(FrameRenderer, EchoWithTheCursorInPlaceIsTheGlyphAlone) {
  TextScreen screen;
  screen.ClearScreen();
  screen.WriteChars("? ");
  screen.SetCursorHidden(false);
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  for (const std::uint8_t code : {std::uint8_t{'a'}, std::uint8_t{0x01}, std::uint8_t{0x82}}) {
    const std::uint8_t typed[] = {code};
    screen.WriteChars(typed);
    out.clear();
    renderer.RenderFrame(screen, out);
    EXPECT_EQ(out, GlyphUtf8(code)) << "code " << int{code};
  }
}

// Where the shell's prompt would start once the program has handed the
// terminal back after its last frame.
struct LeaveCase {
  const char* name;
  int terminalRows;
  std::vector<std::string> lines;  // printed after a clear, each with its line end
  std::string after;               // printed last, no line end
  int promptRow;
  std::string rowAbovePrompt;  // what the terminal shows there
};

void PrintTo(const LeaveCase& leave, std::ostream* out) {
  *out << leave.name;
}

class RenderLeaveTest : public testing::TestWithParam<LeaveCase> {};

TEST_P(RenderLeaveTest, CursorOnAFreshLineBelowTheScreenInTheTerminalsColours) {
  const LeaveCase& leave = GetParam();
  TextScreen screen;
  screen.ClearScreen();
  for (const std::string& line : leave.lines) {
    screen.PrintText(line);
    screen.PrintNewline();
  }
  screen.WriteChars(leave.after);
  FrameRenderer renderer;
  renderer.SetVisibleArea(leave.terminalRows, 80);
  std::string out;
  renderer.RenderFrame(screen, out);
  renderer.RenderLeave(screen, out);
  TerminalEmulator terminal = Terminal(leave.terminalRows, 80);
  Apply(terminal, out);
  EXPECT_EQ(terminal.cursorRow(), leave.promptRow);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_EQ(terminal.RowText(leave.promptRow), std::string(80, ' '));
  EXPECT_EQ(terminal.RowText(leave.promptRow - 1).substr(0, leave.rowAbovePrompt.size()),
            leave.rowAbovePrompt);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.lastSgr(), "0");
}

std::vector<std::string> Lines(int count) {
  std::vector<std::string> lines;
  for (int line = 1; line <= count; ++line) {
    lines.push_back("line " + std::to_string(line));
  }
  return lines;
}

INSTANTIATE_TEST_SUITE_P(
    Endings, RenderLeaveTest,
    testing::Values(
        // The cursor right after the last text: the line below.
        LeaveCase{"AfterTheErrorLine", 25, {"", "? 1E39", ""}, "Error 6", 5, "Error 6"},
        LeaveCase{"AtAPrompt", 25, {"Input 1"}, "? ", 3, "? "},
        // Already at the start of an empty line below the text: there.
        LeaveCase{"BelowTheLastLine", 25, {"Input 1", "? 3"}, "", 3, "? 3"},
        // On the bottom row of the terminal the new line scrolls in.
        LeaveCase{"OnTheBottomRow", 24, Lines(23), "? ", 24, "? "},
        // A wrap pending after the window's last cell: row 25 where there is one.
        LeaveCase{"WrapPendingOnATallerTerminal", 25, Lines(23), std::string(80, 'x'), 25,
                  std::string(80, 'x')},
        LeaveCase{"WrapPendingOnTheBottomRow", 24, Lines(23), std::string(80, 'x'), 24,
                  std::string(80, 'x')}),
    [](const testing::TestParamInfo<LeaveCase>& endings) {
      return std::string(endings.param.name);
    });

// A frame cut off where it has set its scroll region, as a crash cuts it:
// the way back alone still gives the terminal its whole screen to scroll,
// and the cursor a fresh line below the text, which here is the last row.
TEST(FrameRenderer, TheWayBackAfterAFrameCutInItsScrollRegionResetsTheRegion) {
  TextScreen screen;
  screen.ClearScreen();
  for (int row = 1; row < 24; ++row) {
    screen.PrintText("line " + std::to_string(row));
    screen.PrintNewline();
  }
  FrameRenderer renderer;
  std::string first;
  renderer.RenderFrame(screen, first);
  screen.PrintText("line 24");
  screen.PrintNewline();
  screen.PrintText("? ");
  std::string scrolling;
  renderer.RenderFrame(screen, scrolling);
  const std::string region = "\x1b[1;24r";
  const std::size_t cut = scrolling.find(region);
  ASSERT_NE(cut, std::string::npos) << "the frame does not scroll in a region";
  std::string leave;
  renderer.RenderLeave(screen, leave);

  TerminalEmulator terminal = Terminal(25, 80);
  Apply(terminal, first + scrolling.substr(0, cut + region.size()) + leave);
  EXPECT_EQ(terminal.scrollTop(), 1);
  EXPECT_EQ(terminal.scrollBottom(), 25);
  EXPECT_EQ(terminal.cursorRow(), 25);
  EXPECT_EQ(terminal.cursorColumn(), 1);
  EXPECT_EQ(terminal.RowText(25), std::string(80, ' '));
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.lastSgr(), "0");
}

// Random output through the model, a frame now and then: the terminal must
// always end up showing exactly the model.
TEST(FrameRenderer, KeepsATerminalInStepWithRandomOutput) {
  for (const int width : {80, 40}) {
    for (const int rows : {25, 24}) {
      std::mt19937 random(static_cast<unsigned>(width * 100 + rows));
      TextScreen screen(width);
      screen.ClearScreen();
      FrameRenderer renderer;
      renderer.SetVisibleArea(rows, width == 80 ? 80 : 60);
      TerminalEmulator terminal = Terminal(rows, width == 80 ? 80 : 60);
      for (int step = 0; step < 3000; ++step) {
        ApplyRandomOutput(random, screen, {.kinds = 8, .clearOneIn = 50, .longestText = 30});
        if (random() % 4 == 0) {
          std::string out;
          renderer.RenderFrame(screen, out);
          Apply(terminal, out);
          ExpectShows(terminal, screen, rows);
          if (testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zl::test

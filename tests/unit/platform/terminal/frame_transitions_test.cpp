// Frame after frame, per terminal type: the renderer sends only what the
// type's terminal description (infocmp on this machine) says it has, and the
// terminal ends up showing exactly the screen, colours included, outside the
// grid untouched.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/core/cp437.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "platform/terminal/terminal_traits.hpp"
#include "support/terminal_description.hpp"
#include "support/terminal_emulator.hpp"
#include "unit/platform/terminal/random_output.hpp"

namespace zl::test {
namespace {

using support::Colours;
using support::TerminalEmulator;
using support::TerminalProfile;

// Every row of the traits table.
const std::vector<std::string> kTerms(KnownTermNames().begin(), KnownTermNames().end());

using Description = support::TerminalDescription;

Description Describe(const std::string& term) {
  return support::ReadTerminalDescription(term);
}

// Each description read once.
const Description& DescriptionOf(const std::string& term) {
  // Kept for the whole run and keyed by terminal name. The returned reference stays good while
  // later names are added, because std::map never moves its elements.
  static std::map<std::string, Description> read;
  const auto found = read.find(term);
  // Describe runs only when the lookup fails. A plain emplace would read the description again on
  // each call, since its arguments are evaluated before the key is checked.
  return found != read.end() ? found->second : read.emplace(term, Describe(term)).first->second;
}

// The emulator knows exactly what the description has.
TerminalProfile ProfileOf(const Description& d) {
  // A capability counts only if its string matches exactly. rowAndColumnMoves needs both vpa and
  // hpa, so a type with one of them gets false.
  return TerminalProfile{
      .backColourErase = d.flags.contains("bce"),
      .rowAndColumnMoves = d.Has("vpa", "\\E[%i%p1%dd") && d.Has("hpa", "\\E[%i%p1%dG"),
      .eraseCharacters = d.Has("ech", "\\E[%p1%dX"),
      .scrollUp = d.Has("indn", "\\E[%p1%dS"),
  };
}

TEST(TerminalTraits, AreWhatEachTerminalDescriptionHas) {
  for (const std::string& term : kTerms) {
    SCOPED_TRACE(term);
    const Description d = Describe(term);
    // ASSERT ends the whole test here. With no description to read, every check below would fail
    // for each type and hide the real cause.
    ASSERT_FALSE(d.strings.empty()) << "no terminal description (infocmp, ncurses-base)";
    // The sequences every type gets.
    EXPECT_TRUE(d.Has("cup", "\\E[%i%p1%d;%p2%dH"));
    EXPECT_TRUE(d.Has("cuf", "\\E[%p1%dC") && d.Has("cub", "\\E[%p1%dD"));
    EXPECT_TRUE(d.Has("cuu", "\\E[%p1%dA") && d.Has("cud", "\\E[%p1%dB"));
    EXPECT_TRUE(d.Has("el", "\\E[K") && d.Has("ed", "\\E[J"));
    EXPECT_TRUE(d.Has("csr", "\\E[%i%p1%d;%p2%dr"));
    EXPECT_TRUE(d.Has("cr", "\\r") && d.Has("cub1", "^H"));
    const TerminalTraits traits = TraitsForTerm(term);
    const TerminalProfile has = ProfileOf(d);
    // Each of these lines reads "if the traits claim it, the description has it". The table may
    // claim less than the terminal can do, which costs only bytes, but not more.
    EXPECT_TRUE(!traits.backColourErase || has.backColourErase);
    EXPECT_TRUE(!traits.rowAndColumnMoves || has.rowAndColumnMoves);
    EXPECT_TRUE(!traits.eraseCharacters || has.eraseCharacters);
    EXPECT_TRUE(!traits.scrollUp || has.scrollUp);
    // The profile has no field for the delayed wrap at the margin, so this one is checked against
    // the xenl flag directly.
    EXPECT_TRUE(!traits.marginWrapDelayed || d.flags.contains("xenl"));
  }
  // An unknown or empty name must give the default traits, with nothing inherited from a similar
  // type.
  EXPECT_EQ(TraitsForTerm("no-such-terminal"), TerminalTraits{});
  EXPECT_EQ(TraitsForTerm(""), TerminalTraits{});
}

// term is borrowed, not copied. The tests pass c_str() of strings in kTerms, which outlive every
// Check.
struct Setting {
  const char* term;
  bool colour;
  int rows;
  int columns;
};

// The terminal after each frame: every grid cell the screen's glyph in the
// cells' colours, every other cell blank in the terminal's own, the cursor
// where the screen has it.
class Check {
 public:
  // The two sides are set up from different sources: the emulator from the terminal description,
  // the renderer from the traits table. A trait the terminal lacks can therefore show up as a
  // fault or a wrong cell.
  explicit Check(const Setting& setting)
      : setting_(setting),
        terminal_(setting.rows, setting.columns, "?", ProfileOf(DescriptionOf(setting.term))) {
    renderer_.SetTraits(TraitsForTerm(setting.term));
    renderer_.SetColour(setting.colour);
    renderer_.SetVisibleArea(setting.rows, setting.columns);
  }

  // Terminal and renderer keep their state between calls, so the first call paints everything and
  // a later one tests only the difference. The frame's bytes are returned for callers that measure
  // them.
  std::string Frame(const TextScreen& screen) {
    std::string out;
    renderer_.RenderFrame(screen, out);
    terminal_.Feed(out);
    for (const std::string& fault : terminal_.faults()) {
      ADD_FAILURE() << fault;
    }
    EXPECT_TRUE(terminal_.betweenSequences());
    EXPECT_EQ(terminal_.clampedMoves(), 0u) << terminal_.firstClampedMove();
    const Colours cellColours =
        setting_.colour ? Colours{.foreground = 37, .background = 40} : Colours{};
    // The part of the screen that fits. A width of 80 on 100 columns gives 80, so columns 81 to
    // 100 must be blank; on 60 columns it gives 60, and the rest of the screen is cut off.
    const int rows = std::min(setting_.rows, TextScreen::kHeight);
    const int width = std::min(setting_.columns, screen.width());
    for (int row = 1; row <= setting_.rows; ++row) {
      for (int column = 1; column <= setting_.columns; ++column) {
        const bool grid = row <= rows && column <= width;
        const support::TerminalCell& cell = terminal_.At(row, column);
        const std::string_view glyph = grid ? GlyphUtf8(screen.At(row, column).code) : " ";
        // Cells start as "?", so one that was never painted or cleared fails too, outside the grid
        // as well. The first bad cell ends the check, or one bad frame of 30 by 100 could report
        // 3,000.
        if (cell.glyph != glyph || cell.colours != (grid ? cellColours : Colours{})) {
          ADD_FAILURE() << "row " << row << ", column " << column << ": \"" << cell.glyph << "\" "
                        << cell.colours.foreground << "/" << cell.colours.background << ", not \""
                        << glyph << "\"";
          return out;
        }
      }
    }
    // A hidden cursor or a pending wrap leaves no position to compare. Otherwise a cursor beyond
    // the visible part is expected at its edge: column 70 on a 60-column terminal is checked as
    // 60.
    if (!screen.cursorHidden() && !screen.WrapPending()) {
      EXPECT_EQ(terminal_.cursorRow(), std::min(screen.cursorRow(), rows));
      EXPECT_EQ(terminal_.cursorColumn(), std::min(screen.cursorColumn(), width));
    }
    EXPECT_EQ(terminal_.cursorVisible(), !screen.cursorHidden());
    return out;
  }

 private:
  Setting setting_;
  TerminalEmulator terminal_;
  FrameRenderer renderer_;
};

// Each row ends in as many stars as its number, so a row scrolled to the wrong place differs from
// its neighbours. At width 40 the text from row 9 on, 41 characters or more, no longer fits one
// row.
void FillWindow(TextScreen& screen) {
  screen.ClearScreen();
  // Stops one row short, so that at width 80 the prompt sits on the window's last row and the next
  // newline scrolls.
  for (int row = 1; row < TextScreen::kWindowRows; ++row) {
    screen.PrintText("Row " + std::to_string(row) + " of a screen full of text, " +
                     std::string(static_cast<std::size_t>(row), '*'));
    screen.PrintNewline();
  }
  screen.WriteChars("? ");
}

// Both steps act on the same screen, with a frame after each. A step that wants an empty screen in
// "after" has to clear it itself.
struct Transition {
  const char* name;
  std::function<void(TextScreen&)> before;
  std::function<void(TextScreen&)> after;
};

const Transition kTransitions[] = {
    {"echo of three keys", [](TextScreen& s) { s.WriteChars("? "); },
     [](TextScreen& s) { s.WriteChars("abc"); }},
    {"one key erased", [](TextScreen& s) { s.WriteChars("? abc"); },
     [](TextScreen& s) {
       s.MoveCursorBack();
       s.WriteChars(" ");
       s.MoveCursorBack();
     }},
    {"a long line erased", [](TextScreen& s) { s.WriteChars("? " + std::string(150, 'x')); },
     [](TextScreen& s) {
       // The prompt and 150 letters take 152 cells, two rows at width 80 and four at width 40, so
       // the way back crosses row starts. The blanks move the cursor to the end again, hence the
       // second loop.
       for (int i = 0; i < 150; ++i) {
         s.MoveCursorBack();
       }
       s.WriteChars(std::string(150, ' '));
       for (int i = 0; i < 150; ++i) {
         s.MoveCursorBack();
       }
     }},
    {"the window scrolls one row", FillWindow,
     [](TextScreen& s) {
       s.WriteChars("a question");
       s.PrintNewline();
       s.PrintText("An answer.");
     }},
    {"the window scrolls five rows", FillWindow,
     [](TextScreen& s) {
       for (int i = 0; i < 5; ++i) {
         s.PrintText("More text, line " + std::to_string(i));
         s.PrintNewline();
       }
     }},
    {"a full screen cleared for a short one", FillWindow,
     [](TextScreen& s) {
       s.ClearScreen();
       s.PrintText("Press any key to continue.");
     }},
    {"a row's text shortened", [](TextScreen& s) { s.PrintText(std::string(70, 'a') + " tail"); },
     [](TextScreen& s) {
       s.ClearScreen();
       s.PrintText("short");
     }},
    {"a gap opens in a row", [](TextScreen& s) { s.PrintText(std::string(75, 'g')); },
     [](TextScreen& s) {
       // No frame is drawn between the clear and the text, so the renderer sees only the net
       // change. At width 80, columns 2 to 61 turn blank, column 62 keeps its "g", and 63 to 75
       // turn blank.
       s.ClearScreen();
       s.PrintText("g" + std::string(60, ' ') + "g");
     }},
    {"the last cell of the window and a pending wrap", [](TextScreen& s) { s.PrintText("x"); },
     [](TextScreen& s) {
       s.ClearScreen();
       // The newlines bring the cursor to the window's last row. Exactly one row of "#" then fills
       // the last cell and leaves the wrap pending, where one more character would scroll.
       for (int row = 1; row < TextScreen::kWindowRows; ++row) {
         s.PrintNewline();
       }
       s.WriteChars(std::string(static_cast<std::size_t>(s.width()), '#'));
     }},
    {"text far above the cursor changes", FillWindow,
     [](TextScreen& s) {
       // Builds the same text as FillWindow except for row 1, then replaces the whole screen, so
       // the change lies far from the cursor with no clear or scroll in between.
       TextScreen changed(s.width());
       changed.ClearScreen();
       changed.PrintText("Row 1 of a different screen");
       for (int row = 2; row < TextScreen::kWindowRows; ++row) {
         changed.PrintNewline();
         changed.PrintText("Row " + std::to_string(row) + " of a screen full of text, " +
                           std::string(static_cast<std::size_t>(row), '*'));
       }
       changed.PrintNewline();
       changed.WriteChars("? ");
       s = changed;
     }},
};

TEST(FrameTransitions, EveryTerminalTypeShowsEachScreenExactly) {
  for (const std::string& term : kTerms) {
    for (const bool colour : {true, false}) {
      // The sizes cover a terminal without row 25, one larger than the grid both ways, and one
      // narrower than an 80-column screen.
      for (const auto& [rows, columns] :
           {std::pair{25, 80}, std::pair{24, 80}, std::pair{30, 100}, std::pair{25, 60}}) {
        for (const int width : {80, 40}) {
          for (const Transition& transition : kTransitions) {
            SCOPED_TRACE(std::string(term) + (colour ? " colour " : " no colour ") +
                         std::to_string(columns) + "x" + std::to_string(rows) + ", width " +
                         std::to_string(width) + ": " + transition.name);
            // A new Check for each transition starts from unknown cells, so no earlier transition
            // can hide a cell that was left undrawn.
            Check check({term.c_str(), colour, rows, columns});
            TextScreen screen(width);
            screen.ClearScreen();
            screen.SetCursorHidden(false);
            transition.before(screen);
            check.Frame(screen);
            transition.after(screen);
            check.Frame(screen);
            // Frame returns a string and so cannot use ASSERT, which needs a void function. The
            // test asks for failures here and stops at the first bad transition.
            if (testing::Test::HasFailure()) {
              return;
            }
          }
        }
      }
    }
  }
}

// A one-row scroll is a few bytes, never a repaint: in the terminal's own
// colours, or in the cells' where the terminal scrolls them in (bce).
TEST(FrameTransitions, ScrollingTheWindowIsShorterThanRepaintingIt) {
  for (const std::string& term : kTerms) {
    const bool colour = TraitsForTerm(term).backColourErase;
    SCOPED_TRACE(std::string(term) + (colour ? " colour" : " no colour"));
    Check check({term.c_str(), colour, 25, 80});
    TextScreen screen;
    screen.ClearScreen();
    screen.SetCursorHidden(false);
    FillWindow(screen);
    // This first frame paints the whole window and is not measured. It gives the renderer the
    // state that the measured frame differs from.
    check.Frame(screen);
    screen.PrintNewline();
    screen.PrintText("The next line.");
    const std::string frame = check.Frame(screen);
    // About 23 rows moved; their text alone is over 1,000 bytes.
    EXPECT_LT(frame.size(), 100u) << frame;
  }
}

TEST(FrameTransitions, RandomOutputStaysInStepOnEveryTerminalType) {
  for (const std::string& term : kTerms) {
    for (const bool colour : {true, false}) {
      SCOPED_TRACE(std::string(term) + (colour ? " colour" : " no colour"));
      // Seeded anew inside the loops, so each type and colour setting starts from the same random
      // sequence and a failure can be repeated.
      std::mt19937 random(7);
      Check check({term.c_str(), colour, 25, 80});
      TextScreen screen;
      screen.ClearScreen();
      for (int step = 0; step < 800; ++step) {
        ApplyRandomOutput(random, screen,
                          {.kinds = 7, .clearOneIn = 40, .longestText = 40, .blankOneIn = 3});
        // About one step in three draws, so a frame often has to carry the combined effect of
        // several outputs.
        if (random() % 3 == 0) {
          check.Frame(screen);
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

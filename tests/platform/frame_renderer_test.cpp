/*
 * Checks the renderer by what a terminal would show, not only by the bytes it sends. Most tests
 * change a TextScreen, let FrameRenderer turn it into bytes, feed those to a MiniTerminal and
 * compare the two grids with ExpectShows; a few compare the bytes directly. The renderer works
 * from what it sent before, so a MiniTerminal has to receive the output in order, starting with a
 * full paint.
 */
#include "platform/frame_renderer.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/cp437.hpp"

namespace zl {
namespace {

// Just enough of a terminal to check what the renderer sends: cursor
// positioning, erase in display, colours, cursor visibility and UTF-8 text.
// Anything else the renderer might send fails the test.
class MiniTerminal {
 public:
  // Cells start as "?" rather than blank, so a cell that was neither erased nor painted shows up
  // as a difference from a blank model cell.
  MiniTerminal(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<std::size_t>(rows * columns), "?") {}

  void Apply(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = Sequence(bytes, i);
      } else if (byte < 0x20 || byte == 0x7f) {
        ADD_FAILURE() << "control byte " << int{byte} << " at " << i;
        ++i;
      } else {
        // The lead byte gives the length of the UTF-8 character: 0xe2, which starts the three
        // bytes of U+2665, is not below 0xe0 but is below 0xf0, so 3.
        std::size_t length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
        Print(bytes.substr(i, length));
        i += length;
      }
    }
  }

  // Rows and columns count from 1, as in the cursor sequences: with 80 columns, row 2, column 1 is
  // cell 80.
  const std::string& At(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * columns_ + column - 1)];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursorVisible() const { return cursorVisible_; }
  const std::string& colours() const { return colours_; }

 private:
  std::size_t Sequence(const std::string& bytes, std::size_t at) {
    // These checks are EXPECT because gtest's ASSERT macros need a function that returns void.
    EXPECT_LT(at + 1, bytes.size());
    EXPECT_EQ(bytes[at + 1], '[') << "only CSI sequences are expected";
    std::size_t end = at + 2;
    // Parameter characters such as digits, ';' and '?' lie below 0x40, so the first byte from 0x40
    // to 0x7e ends the sequence. If the bytes stop after the '[', bytes[end] is the string's
    // closing NUL, which ends in the failure branch below.
    while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) {
      ++end;
    }
    const std::string parameters = bytes.substr(at + 2, end - at - 2);
    const char final = bytes[end];
    if (final == 'H') {
      const auto semicolon = parameters.find(';');
      // Left-out parameters mean 1: an empty string goes to row 1, column 1, and "5" alone to row
      // 5, column 1.
      row_ = parameters.empty() ? 1 : std::stoi(parameters.substr(0, semicolon));
      column_ = semicolon == std::string::npos ? 1 : std::stoi(parameters.substr(semicolon + 1));
      // Only a cursor position ends the pending wrap, so after filling the last column the
      // renderer must send one before the next glyph.
      pendingWrap_ = false;
    } else if (final == 'J') {
      EXPECT_EQ(parameters, "2");
      std::fill(cells_.begin(), cells_.end(), " ");
    } else if (final == 'm') {
      // Each colour sequence replaces the text of the one before instead of adding to it, so tests
      // see the last one exactly as sent.
      colours_ = parameters;
    } else if (final == 'h' || final == 'l') {
      EXPECT_EQ(parameters, "?25");
      cursorVisible_ = final == 'h';
    } else {
      ADD_FAILURE() << "unexpected sequence final " << final;
    }
    return end + 1;
  }

  void Print(const std::string& glyph) {
    // Printing in a terminal's pending-wrap state wraps on some terminals
    // and not on others; the renderer must never rely on either.
    EXPECT_FALSE(pendingWrap_) << "printed at the right margin";
    // The ASSERT leaves Print before the write below could fall outside cells_.
    ASSERT_TRUE(row_ >= 1 && row_ <= rows_ && column_ >= 1 && column_ <= columns_);
    cells_[static_cast<std::size_t>((row_ - 1) * columns_ + column_ - 1)] = glyph;
    // The cursor stays on the last column after printing there; only the flag records that the
    // line is full.
    if (column_ == columns_) {
      pendingWrap_ = true;
    } else {
      ++column_;
    }
  }

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 1;
  int column_ = 1;
  bool pendingWrap_ = false;
  bool cursorVisible_ = true;
  std::string colours_;
};

// Compares glyphs in the top `rows` rows and the model's own width; colours and columns to the
// right of a narrower model are not compared.
void ExpectShows(const MiniTerminal& terminal, const TextScreen& screen, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= screen.width(); ++column) {
      ASSERT_EQ(terminal.At(row, column), GlyphUtf8(screen.At(row, column).code))
          << "row " << row << ", column " << column;
    }
  }
  // The position matters only while the cursor can be seen, and with a wrap pending the two sides
  // need not agree on it.
  if (!screen.cursorHidden() && !screen.WrapPending()) {
    EXPECT_EQ(terminal.row(), screen.cursorRow());
    EXPECT_EQ(terminal.column(), screen.cursorColumn());
  }
  EXPECT_EQ(terminal.cursorVisible(), !screen.cursorHidden());
}

TEST(FrameRenderer, FirstFrameClearsAndPaintsTheWholeGridLightGreyOnBlack) {
  TextScreen screen;
  screen.ClearScreen();
  screen.PrintText("Hello");
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  // rfind with position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(out.rfind("\x1b[?25l\x1b[0m\x1b[H\x1b[2J", 0), 0u) << "hide the cursor, then clear";
  MiniTerminal terminal(25, 80);
  terminal.Apply(out);
  ExpectShows(terminal, screen, 25);
  EXPECT_EQ(terminal.colours(), "0;37;40");
}

TEST(FrameRenderer, WithoutColourCellsUseTheTerminalsOwnColours) {
  TextScreen screen;
  screen.ClearScreen();
  screen.PrintText("Hello");
  FrameRenderer renderer;
  renderer.SetColour(false);
  std::string out;
  renderer.RenderFrame(screen, out);
  EXPECT_EQ(out.find("37"), std::string::npos);
  EXPECT_EQ(out.find("40m"), std::string::npos);
  MiniTerminal terminal(25, 80);
  terminal.Apply(out);
  ExpectShows(terminal, screen, 25);
  EXPECT_EQ(terminal.colours(), "0");
}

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
  // With the cursor shown, the first frame has to leave it right after "? ", so the echoes that
  // follow need no cursor move.
  screen.SetCursorHidden(false);
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  // A plain letter, a control code and a code above 0x7f: each must come out as its glyph in
  // UTF-8, not as the raw byte.
  for (const std::uint8_t code : {std::uint8_t{'a'}, std::uint8_t{0x01}, std::uint8_t{0x82}}) {
    const std::uint8_t typed[] = {code};
    screen.WriteChars(typed);
    out.clear();
    renderer.RenderFrame(screen, out);
    EXPECT_EQ(out, GlyphUtf8(code)) << "code " << int{code};
  }
}

TEST(FrameRenderer, ControlCodesReachTheTerminalAsGlyphs) {
  TextScreen screen;
  screen.ClearScreen();
  std::string all;
  for (int code = 0; code < 256; ++code) {
    all += static_cast<char>(code);
  }
  screen.WriteChars(all);
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  MiniTerminal terminal(25, 80);
  terminal.Apply(out);  // fails on any control byte outside a sequence
  ExpectShows(terminal, screen, 25);
}

TEST(FrameRenderer, TwentyFourRowTerminalNeverGetsRow25) {
  TextScreen screen;
  screen.ClearScreen();
  FrameRenderer renderer;
  renderer.SetVisibleArea(24, 80);
  std::string out;
  renderer.RenderFrame(screen, out);
  // The sequences that show and hide the cursor have a '?' before their 25, so they do not match
  // here.
  EXPECT_EQ(out.find("\x1b[25"), std::string::npos);
  MiniTerminal terminal(24, 80);
  terminal.Apply(out);
  ExpectShows(terminal, screen, 24);
}

TEST(FrameRenderer, InvalidateRepaintsEverything) {
  TextScreen screen;
  screen.ClearScreen();
  screen.PrintText("kept");
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  renderer.Invalidate();
  out.clear();
  renderer.RenderFrame(screen, out);
  // This terminal sees only the second frame, so a cell left out because it had not changed would
  // still hold "?".
  MiniTerminal terminal(25, 80);
  terminal.Apply(out);
  ExpectShows(terminal, screen, 25);
}

TEST(FrameRenderer, FinalLeavesTheCursorAtTheConsoleCursorWithColoursRestored) {
  TextScreen screen;
  screen.ClearScreen();
  screen.PrintText("Error 6");
  FrameRenderer renderer;
  std::string out;
  renderer.RenderFrame(screen, out);
  renderer.RenderFinal(screen, out);
  MiniTerminal terminal(25, 80);
  terminal.Apply(out);
  EXPECT_EQ(terminal.row(), 1);
  // "Error 6" fills columns 1 to 7, which puts the cursor on column 8.
  EXPECT_EQ(terminal.column(), 8);
  EXPECT_TRUE(terminal.cursorVisible());
  EXPECT_EQ(terminal.colours(), "0");
}

// Random output through the model, a frame now and then: the terminal must
// always end up showing exactly the model.
TEST(FrameRenderer, KeepsATerminalInStepWithRandomOutput) {
  for (const int width : {80, 40}) {
    for (const int rows : {25, 24}) {
      // A fixed seed for each size, such as 8025 for 80 by 25, makes a failing run repeatable.
      std::mt19937 random(static_cast<unsigned>(width * 100 + rows));
      TextScreen screen(width);
      screen.ClearScreen();
      FrameRenderer renderer;
      // At width 80 the model ends at the terminal's right margin; at width 40 the terminal has 20
      // columns to spare, so the model's edge is not the margin.
      renderer.SetVisibleArea(rows, width == 80 ? 80 : 60);
      MiniTerminal terminal(rows, width == 80 ? 80 : 60);
      for (int step = 0; step < 3000; ++step) {
        switch (random() % 8) {
          case 0:
            screen.PrintNewline();
            break;
          case 1:
            screen.TabTo(static_cast<std::int16_t>(random() % 300));
            break;
          case 2:
            // Clears about once in 400 steps (1/8 times 1/50), so that content builds up and
            // scrolling gets its share of the run.
            if (random() % 50 == 0) {
              screen.ClearScreen();
            }
            break;
          case 3:
            screen.SetCursorHidden(!screen.cursorHidden());
            break;
          default: {
            std::string text(random() % 30, ' ');
            for (char& c : text) {
              c = static_cast<char>(random() % 256);
            }
            screen.PrintText(text);
          }
        }
        // Drawing on about one step in four lets several changes gather in one frame. The terminal
        // is kept between frames, so an error in one update stays visible to later comparisons.
        if (random() % 4 == 0) {
          std::string out;
          renderer.RenderFrame(screen, out);
          terminal.Apply(out);
          ExpectShows(terminal, screen, rows);
          // A failed ASSERT leaves only ExpectShows, so without this return one mismatch would be
          // reported again on later frames.
          if (testing::Test::HasFailure()) {
            return;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace zl

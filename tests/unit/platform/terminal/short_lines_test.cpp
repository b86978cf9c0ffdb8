#include "platform/terminal/short_lines.hpp"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "console/text_screen.hpp"
#include "platform/terminal/frame_renderer.hpp"
#include "support/terminal_emulator.hpp"
#include "support/utf8.hpp"
#include "unit/platform/terminal/random_output.hpp"

namespace zl::test {
namespace {

using support::TerminalEmulator;

// What the Windows console is given: the row and column moves, erase
// characters and scroll up, no bce.
constexpr TerminalTraits kWindowsConsoleTraits{
    .rowAndColumnMoves = true, .eraseCharacters = true, .scrollUp = true};
constexpr support::TerminalProfile kWindowsConsoleProfile{.backColourErase = false};

// Rows and columns count from 1. An ASSERT here leaves only this helper, so the caller has to ask
// for failures itself.
void ExpectSameTerminal(const TerminalEmulator& rewritten, const TerminalEmulator& original) {
  for (int row = 1; row <= original.rows(); ++row) {
    ASSERT_EQ(rewritten.RowText(row), original.RowText(row)) << "row " << row;
    for (int column = 1; column <= original.columns(); ++column) {
      // Colours are compared cell by cell because a blank on another background reads the same in
      // the row's text.
      ASSERT_EQ(rewritten.At(row, column).colours, original.At(row, column).colours)
          << "row " << row << ", column " << column;
    }
  }
  EXPECT_EQ(rewritten.cursorRow(), original.cursorRow());
  EXPECT_EQ(rewritten.cursorColumn(), original.cursorColumn());
  EXPECT_EQ(rewritten.cursorVisible(), original.cursorVisible());
}

// The console's line, carried from frame to frame: its characters since the
// last LF, and whether the last is a blank.
struct WindowsConsoleLine {
  std::size_t characters = 0;
  bool endsBlank = false;
};

void ExpectShortLines(std::string_view bytes, int width, WindowsConsoleLine& line) {
  EXPECT_EQ(bytes.find_first_of("\r\b\t"), std::string_view::npos)
      << "a control character the console would carry out itself";
  std::size_t start = 0;
  while (start <= bytes.size()) {
    const std::size_t end = std::min(bytes.find('\n', start), bytes.size());
    const std::string_view piece = bytes.substr(start, end - start);
    if (!piece.empty()) {
      line.characters += support::Utf8Characters(piece).value_or(piece.size());
      line.endsBlank = piece.back() == ' ';
    }
    ASSERT_LT(line.characters, static_cast<std::size_t>(width)) << "a line the console breaks";
    if (end == bytes.size()) {
      break;
    }
    EXPECT_FALSE(line.endsBlank) << "a blank end before LF, which the console would erase";
    line = {};
    start = end + 1;
  }
  EXPECT_FALSE(line.endsBlank) << "a frame ending in a blank, which the console would erase";
}

class ShortLinesTest : public ::testing::TestWithParam<int> {};

// Random sessions, each frame as the renderer makes it and as rewritten:
// on a terminal both show the same, and the console never meets a line it
// would break or a blank end it would erase.
TEST_P(ShortLinesTest, ShowTheSameInLinesTheConsoleKeepsWhole) {
  const int width = GetParam();
  std::mt19937 random(static_cast<std::mt19937::result_type>(width));
  for (int session = 0; session < 20; ++session) {
    TextScreen screen(TextScreen::WidthFor(width));
    FrameRenderer renderer;
    renderer.SetTraits(kWindowsConsoleTraits);
    renderer.SetVisibleArea(TextScreen::kHeight, width);
    ShortLines lines;
    lines.SetSize(TextScreen::kHeight, width);
    TerminalEmulator original(TextScreen::kHeight, width, "?", kWindowsConsoleProfile);
    TerminalEmulator rewritten(TextScreen::kHeight, width, "?", kWindowsConsoleProfile);
    WindowsConsoleLine line;
    for (int frame = 0; frame < 30; ++frame) {
      for (int step = 0; step < 6; ++step) {
        ApplyRandomOutput(random, screen, {.blankOneIn = 3});
      }
      std::string out;
      renderer.RenderFrame(screen, out);
      original.Feed(out);
      const std::string bytes = lines.Rewrite(out);
      rewritten.Feed(bytes);
      ExpectShortLines(bytes, width, line);
      EXPECT_TRUE(rewritten.faults().empty()) << rewritten.faults().front();
      EXPECT_EQ(rewritten.clampedMoves(), 0u) << rewritten.firstClampedMove();
      ExpectSameTerminal(rewritten, original);
      if (HasFatalFailure() || HasFailure()) {
        return;
      }
    }
    std::string leave;
    renderer.RenderLeave(screen, leave);
    original.Feed(leave);
    rewritten.Feed(ShortLines::OnFreshLine(leave));
    EXPECT_EQ(rewritten.cursorRow(), original.cursorRow());
    EXPECT_EQ(rewritten.cursorColumn(), original.cursorColumn());
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, ShortLinesTest, ::testing::Values(80, 60, 40),
                         [](const ::testing::TestParamInfo<int>& widthCase) {
                           return "Columns" + std::to_string(widthCase.param);
                         });

// Crafted streams, each written after a first frame that puts the cursor
// in a known place (or alone, from where the console happens to be): those
// that ShortLines keeps show the same on a terminal; those it cannot keep
// the same are refused rather than sent changed. A blank at the end makes
// it put the cursor back where it tracks it.
struct StreamCase {
  const char* name;
  bool fromAKnownPlace;
  std::string stream;
  bool refused;
};

void PrintTo(const StreamCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class ShortLinesStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(ShortLinesStreamTest, KeepsTheScreenOrRefuses) {
  constexpr int kWidth = 80;
  const StreamCase& stream = GetParam();
  ShortLines lines;
  lines.SetSize(TextScreen::kHeight, kWidth);
  TerminalEmulator original(TextScreen::kHeight, kWidth, "?", kWindowsConsoleProfile);
  TerminalEmulator rewritten(TextScreen::kHeight, kWidth, "?", kWindowsConsoleProfile);
  if (stream.fromAKnownPlace) {
    const std::string first = "\x1b[0m\x1b[H\x1b[2J";
    original.Feed(first);
    rewritten.Feed(lines.Rewrite(first));
  }
  if (stream.refused) {
    EXPECT_THROW(lines.Rewrite(stream.stream), std::logic_error);
    return;
  }
  original.Feed(stream.stream);
  const std::string bytes = lines.Rewrite(stream.stream);
  rewritten.Feed(bytes);
  WindowsConsoleLine line;
  ExpectShortLines(bytes, kWidth, line);
  ExpectSameTerminal(rewritten, original);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, ShortLinesStreamTest,
    ::testing::Values(
        StreamCase{"ARowOfGlyphsUpToTheLastColumn", true, "\x1b[3;1H" + std::string(80, 'x'),
                   false},
        StreamCase{"CarriageReturnAndBackspace", true, "\x1b[5;10Habc\rdef\bX", false},
        StreamCase{"BlankEnds", true, "\x1b[3;3Hab  \x1b[4;1H  ", false},
        StreamCase{"LineFeedFromColumnOne", true, "\x1b[4;1H\nx", false},
        StreamCase{"CursorDownPastTheBottom", true, "\x1b[24;5H\x1b[5Bx ", false},
        StreamCase{"CursorForwardPastTheRightMargin", true, "\x1b[2;70H\x1b[20C\x1b[5Dx ", false},
        StreamCase{"CursorUpPastTheTop", true, "\x1b[2;5H\x1b[5Ax ", false},
        StreamCase{"AFirstFrameFromAnUnknownPlace", false, "\x1b[0m\x1b[H\x1b[2Jabc", false},
        StreamCase{"AGlyphAfterTheLastColumn", true, "\x1b[1;80Hab", true},
        StreamCase{"AGlyphWithTheCursorsPlaceUnknown", false, "abc", true},
        StreamCase{"ARowMoveWithTheCursorsPlaceUnknown", false, "\x1b[5dx", true},
        StreamCase{"SaveAndRestoreTheCursor", true,
                   "\x1b[2;2H\x1b"
                   "7x\x1b"
                   "8y",
                   true},
        StreamCase{"Tab", true, "\x1b[2;2Ha\tb", true},
        StreamCase{"AWideCharacter", true, "\x1b[2;2H\xe6\xbc\xa2x", true},
        StreamCase{"ALineFeedOnTheLastRow", true, "\x1b[25;1H\n", true},
        StreamCase{"ALineFeedAtTheScrollRegionsBottom", true, "\x1b[1;24r\x1b[24;1H\n", true},
        StreamCase{"CursorDownInAScrollRegion", true, "\x1b[1;24r\x1b[22;1H\x1b[5Bx", true}),
    [](const ::testing::TestParamInfo<StreamCase>& testCase) {
      return std::string(testCase.param.name);
    });

}  // namespace
}  // namespace zl::test

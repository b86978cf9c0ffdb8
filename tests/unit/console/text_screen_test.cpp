/*
 * Checks how a screen of 80 or 40 columns places text, tabs, wraps and scrolls. Tests usually
 * position the cursor with MoveTo, print something, then compare the row text and the cursor. Rows
 * 1 to 24 scroll as a window, while row 25 stays outside it. Filling the last cell of row 24 does
 * not scroll at once: the wrap stays pending until the next non-empty text or newline carries it
 * out, or a clear drops it.
 */
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include "console/row_text.hpp"

#include <cstdlib>
#include <string>

namespace zl::test {
namespace {

// Blanks at the end of a row are left out and leading ones kept, so a row holding only blanks
// compares equal to "".
std::string Row(const TextScreen& screen, int row) {
  return RowText(screen, row);
}

// Both count from 1, except that the column reads 0 while a wrap is pending on row 24.
struct Cursor {
  int row;
  int column;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};
Cursor CursorOf(const TextScreen& screen) {
  return {screen.cursorRow(), screen.cursorColumn()};
}
// GoogleTest picks this up to show a failed comparison as (row,column).
std::ostream& operator<<(std::ostream& out, const Cursor& c) {
  return out << "(" << c.row << "," << c.column << ")";
}

// Puts the cursor at (row, column) on a cleared screen.
void MoveTo(TextScreen& screen, int row, int column) {
  screen.ClearScreen();
  // Row 24 takes 23 newlines, the most that leave the window unscrolled. A larger row would scroll
  // and still end on row 24.
  for (int r = 1; r < row; ++r) {
    screen.PrintNewline();
  }
  // The column must lie between 1 and the screen width, because TabTo folds larger values back
  // into the row.
  screen.TabTo(static_cast<std::int16_t>(column));
}

TEST(TextScreenClear, BlanksAllRowsAndHomesCursorEvenWithWrapPending) {
  TextScreen screen;
  MoveTo(screen, 24, 80);
  screen.WriteChars("x");
  ASSERT_TRUE(screen.WrapPending());
  screen.ClearScreen();
  EXPECT_EQ(CursorOf(screen), (Cursor{1, 1}));
  // Row 25 is included: newlines do not reach it, but a clear must blank it too.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(screen.At(row, column), (Cell{' ', 7})) << row << "," << column;
    }
  }
}

struct TabCase {
  int width;
  int startColumn;
  std::int16_t n;
  Cursor expected;  // starting on row 5
};

class TextScreenTab : public testing::TestWithParam<TabCase> {};

TEST_P(TextScreenTab, FoldsTheColumnAndEndsTheLineWhenLeftOfTheCursor) {
  const TabCase& c = GetParam();
  TextScreen screen(c.width);
  MoveTo(screen, 5, c.startColumn);
  screen.TabTo(c.n);
  EXPECT_EQ(CursorOf(screen), c.expected);
  // Only blanks were written.
  EXPECT_EQ(Row(screen, 5), "");
  EXPECT_EQ(Row(screen, 6), "");
}

// Past the width the column folds as (n - 1) mod width + 1: 256 gives 255 mod 80 + 1 = 16. Yet 257
// goes to column 1, not 17, as do zero and negative values. The fold comes before the comparison
// with the cursor: at width 40, 42 becomes 2, which is left of column 35, so the tab lands on row
// 6.
INSTANTIATE_TEST_SUITE_P(Columns, TextScreenTab,
                         testing::Values(TabCase{80, 1, 30, {5, 30}}, TabCase{80, 1, 34, {5, 34}},
                                         TabCase{80, 1, 25, {5, 25}}, TabCase{80, 30, 30, {5, 30}},
                                         TabCase{80, 40, 30, {6, 30}}, TabCase{80, 1, 80, {5, 80}},
                                         TabCase{80, 1, 81, {5, 1}}, TabCase{80, 1, 160, {5, 80}},
                                         TabCase{80, 1, 256, {5, 16}}, TabCase{80, 1, 257, {5, 1}},
                                         TabCase{80, 1, 0, {5, 1}}, TabCase{80, 1, -5, {5, 1}},
                                         TabCase{80, 1, -32768, {5, 1}}, TabCase{80, 5, 1, {6, 1}},
                                         TabCase{40, 1, 30, {5, 30}}, TabCase{40, 1, 41, {5, 1}},
                                         TabCase{40, 1, 80, {5, 40}}, TabCase{40, 35, 42, {6, 2}}),
                         [](const testing::TestParamInfo<TabCase>& testCase) {
                           const TabCase& c = testCase.param;
                           // Test names may not hold a minus sign, hence the word. The value is
                           // widened to int before abs, so -32768 has a valid result.
                           return "Width" + std::to_string(c.width) + "FromColumn" +
                                  std::to_string(c.startColumn) + "Tab" + (c.n < 0 ? "Minus" : "") +
                                  std::to_string(std::abs(c.n));
                         });

TEST(TextScreenTab, ToTheLastColumnFromItselfWritesNothing) {
  TextScreen screen;
  MoveTo(screen, 3, 80);
  // Even one blank written here would fill column 80 and move the cursor on to row 4.
  screen.TabTo(80);
  EXPECT_EQ(CursorOf(screen), (Cursor{3, 80}));
}

struct PrintCase {
  int startColumn;
  int length;
  Cursor firstCharacter;  // from row 10
  Cursor after;
};

class TextScreenPrint : public testing::TestWithParam<PrintCase> {};

TEST_P(TextScreenPrint, FitsOrStartsANewRow) {
  const PrintCase& c = GetParam();
  TextScreen screen;
  MoveTo(screen, 10, c.startColumn);
  std::string text(static_cast<std::size_t>(c.length), 'a');
  // Marks the first character, so that the test can tell where the text began. The length must be
  // at least 1.
  text[0] = 'F';
  screen.PrintText(text);
  EXPECT_EQ(screen.At(c.firstCharacter.row, c.firstCharacter.column).code, 'F');
  EXPECT_EQ(CursorOf(screen), c.after);
}

// Text stays on the row if column + length - 1 is at most 80: 71 + 10 - 1 = 80 fits, 72 + 10 - 1 =
// 81 does not. Text longer than a whole row is not moved down: from column 40, 41 of 100
// characters fill row 10 and the other 59 leave the cursor in column 60.
INSTANTIATE_TEST_SUITE_P(
    Lengths, TextScreenPrint,
    testing::Values(PrintCase{71, 10, {10, 71}, {11, 1}},    // ends in column 80
                    PrintCase{72, 10, {11, 1}, {11, 11}},    // does not fit: new row
                    PrintCase{2, 80, {11, 1}, {12, 1}},      // a whole row: new row
                    PrintCase{40, 100, {10, 40}, {11, 60}},  // longer than a row: wraps here
                    PrintCase{1, 80, {10, 1}, {11, 1}}),
    [](const testing::TestParamInfo<PrintCase>& testCase) {
      return "FromColumn" + std::to_string(testCase.param.startColumn) + "Length" +
             std::to_string(testCase.param.length);
    });

TEST(TextScreenPrint, EmptyTextChangesNothing) {
  TextScreen screen;
  MoveTo(screen, 7, 80);
  screen.PrintText("");
  EXPECT_EQ(CursorOf(screen), (Cursor{7, 80}));
}

TEST(TextScreenPrint, ControlBytesAreGlyphsThatTakeOneCell) {
  TextScreen screen;
  screen.ClearScreen();
  // Six bytes take six cells, so the cursor ends in column 7 of the same row.
  screen.PrintText("a\r\n\b\x07z");
  EXPECT_EQ(Row(screen, 1), "a\r\n\b\x07z");
  EXPECT_EQ(CursorOf(screen), (Cursor{1, 7}));
}

TEST(TextScreenNewline, FullRowThenNewlineLeavesOneEmptyRowInMidWindowAndOnRow24) {
  for (const int row : {5, 24}) {
    TextScreen screen;
    MoveTo(screen, row, 1);
    screen.PrintText(std::string(80, 'x'));
    screen.PrintNewline();
    screen.PrintText("y");
    // From row 24 the pending wrap and the newline scroll once each, lifting the full row from 24
    // to 22. From row 5 nothing scrolls and the cursor just moves down to row 7.
    const int fullRow = row == 24 ? 22 : row;
    EXPECT_EQ(Row(screen, fullRow), std::string(80, 'x')) << "from row " << row;
    EXPECT_EQ(Row(screen, fullRow + 1), "") << "from row " << row;
    EXPECT_EQ(Row(screen, fullRow + 2), "y") << "from row " << row;
  }
}

TEST(TextScreenScroll, NewlineOnRow24MovesTheWindowUpAndLeavesRow25) {
  TextScreen screen;
  screen.ClearScreen();
  for (int row = 1; row <= 24; ++row) {
    screen.PrintText("row " + std::to_string(row));
    // The newline after row 24 is held back until all the rows are filled, so that exactly one
    // scroll is tested.
    if (row < 24) {
      screen.PrintNewline();
    }
  }
  screen.PrintNewline();
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 1}));
  EXPECT_EQ(Row(screen, 1), "row 2");
  EXPECT_EQ(Row(screen, 23), "row 24");
  EXPECT_EQ(Row(screen, 24), "");
  EXPECT_EQ(Row(screen, 25), "");
}

TEST(TextScreenScroll, WriteEndingInTheLastCellWaitsForTheNextOutput) {
  TextScreen screen;
  MoveTo(screen, 24, 76);
  // Five characters from column 76 end exactly in column 80.
  screen.WriteChars("12345");
  EXPECT_TRUE(screen.WrapPending());
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 0}));
  EXPECT_EQ(Row(screen, 24), std::string(75, ' ') + "12345");
  screen.WriteChars("");  // an empty run keeps it pending
  EXPECT_TRUE(screen.WrapPending());
  // The pending wrap scrolls first, then the 6 goes into column 1 of the fresh row.
  screen.WriteChars("6");
  EXPECT_EQ(Row(screen, 23), std::string(75, ' ') + "12345");
  EXPECT_EQ(Row(screen, 24), "6");
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 2}));
}

TEST(TextScreenScroll, WriteRunningPastTheLastCellScrollsAtOnce) {
  TextScreen screen;
  MoveTo(screen, 24, 79);
  // Columns 79 and 80 take "ab"; the "c" has no cell left, so the scroll happens within this one
  // write.
  screen.WriteChars("abc");
  EXPECT_EQ(Row(screen, 23), std::string(78, ' ') + "ab");
  EXPECT_EQ(Row(screen, 24), "c");
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 2}));
}

TEST(TextScreenScroll, PendingWrapThenNewlineScrollsTwice) {
  TextScreen screen;
  MoveTo(screen, 24, 1);
  screen.PrintText(std::string(80, 'x'));
  ASSERT_TRUE(screen.WrapPending());
  // One scroll completes the wrap and the second is the newline's own, which leaves row 23 empty.
  screen.PrintNewline();
  EXPECT_EQ(Row(screen, 22), std::string(80, 'x'));
  EXPECT_EQ(Row(screen, 23), "");
  EXPECT_EQ(CursorOf(screen), (Cursor{24, 1}));
}

TEST(TextScreenScroll, PendingWrapCountsAsColumnOneForTheFitRule) {
  TextScreen screen;
  MoveTo(screen, 24, 1);
  screen.PrintText(std::string(80, 'x'));
  // Counted from column 1, 80 characters just fit, so only the pending wrap scrolls. Starting
  // another new row would push the x row up to 22.
  screen.PrintText(std::string(80, 'y'));
  EXPECT_EQ(Row(screen, 23), std::string(80, 'x'));
  EXPECT_EQ(Row(screen, 24), std::string(80, 'y'));
  EXPECT_TRUE(screen.WrapPending());
}

TEST(TextScreenWidth40, WrapsAtColumn40) {
  TextScreen screen(40);
  screen.ClearScreen();
  // 45 is more than a whole row, so the text wraps in place: 40 on row 1 and 5 on row 2.
  screen.PrintText(std::string(45, 'a'));
  EXPECT_EQ(Row(screen, 1), std::string(40, 'a'));
  EXPECT_EQ(Row(screen, 2), std::string(5, 'a'));
  EXPECT_EQ(CursorOf(screen), (Cursor{2, 6}));
  screen.PrintText(std::string(36, 'b'));  // 6 + 36 - 1 > 40: new row
  EXPECT_EQ(Row(screen, 3), std::string(36, 'b'));
  EXPECT_EQ(CursorOf(screen), (Cursor{3, 37}));
}

}  // namespace
}  // namespace zl::test

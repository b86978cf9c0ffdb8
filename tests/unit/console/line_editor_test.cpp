/*
 * Drives LineEditor one key at a time and compares the stored line, the visible rows and the
 * cursor after each run of keys. The fixture owns a screen and a buffer that its editor works on;
 * StartAt places the cursor and starts the editor, and Feed then passes the keys. StartAt has to
 * come first, because the expected positions count from the cell where editing began. The
 * InputLine tests at the end cover the whole exchange instead, with prompt, keys read from a
 * MemoryDevice and the closing line break.
 */
#include "console/line_editor.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/input_line.hpp"
#include "console/row_text.hpp"
#include "platform/memory/memory_device.hpp"

namespace zl::test {
namespace {

std::string Row(const TextScreen& screen, int row) {
  return RowText(screen, row);
}

// Goes by the stored length, not by a terminator, because a line may contain zero bytes.
std::string Stored(const InputBuffer& buffer) {
  return std::string(reinterpret_cast<const char*>(buffer.text.data()), buffer.length);
}

std::vector<Key> Keys(const std::string& typed) {
  std::vector<Key> keys;
  for (const char c : typed) {
    // The cast keeps codes above 127 positive where char is signed: '\xff' becomes 255, not -1.
    keys.push_back(Key::Character(static_cast<std::uint8_t>(c)));
  }
  return keys;
}

// The screen and buffer around an editor, started at a chosen cell.
class LineEditorTest : public testing::Test {
 protected:
  void StartAt(int row, int column, int width = 80) {
    // Assigned in place, so the editor built around this member keeps working on the same object.
    screen = TextScreen(width);
    screen.ClearScreen();
    // Moves down row - 1 times, so row 1 needs no newline. Rows past 24 would scroll instead.
    for (int r = 1; r < row; ++r) {
      screen.PrintNewline();
    }
    screen.TabTo(static_cast<std::int16_t>(column));
    // Start comes last, once the cursor stands on the cell where the line is to begin.
    editor.Start();
  }
  // Returns the status after the last key only; an empty list gives kEditing. Keys behind an Enter
  // would still be passed on.
  LineEditor::Status Feed(const std::vector<Key>& keys) {
    LineEditor::Status status = LineEditor::Status::kEditing;
    for (const Key key : keys) {
      status = editor.Feed(key);
    }
    return status;
  }

  // Members are built in the order of declaration, so the screen and the buffer must stay above
  // the editor that receives them.
  TextScreen screen;
  InputBuffer buffer;
  LineEditor editor{screen, buffer};
};

TEST_F(LineEditorTest, ShowsTheCursorOnlyWhileEditing) {
  StartAt(1, 1);
  EXPECT_FALSE(screen.cursorHidden());
  EXPECT_EQ(Feed(Keys("ab\r")), LineEditor::Status::kDone);
  EXPECT_TRUE(screen.cursorHidden());
  EXPECT_EQ(Stored(buffer), "ab");
  EXPECT_EQ(screen.cursorColumn(), 3);  // Enter itself writes and moves nothing
}

struct EditCase {
  const char* name;
  std::vector<Key> keys;
  std::string stored;
  std::string row;  // the row the editor started on, from column 3
  int cursorColumn;
};

class LineEditorEdits : public LineEditorTest, public testing::WithParamInterface<EditCase> {};

TEST_P(LineEditorEdits, StoreAndShow) {
  const EditCase& c = GetParam();
  StartAt(1, 3);
  Feed(c.keys);
  EXPECT_EQ(Stored(buffer), c.stored);
  std::string shown = std::string(2, ' ') + c.row;
  // Rows are read back without trailing blanks, so the expected text loses them too. For an empty
  // row find_last_not_of gives npos, npos + 1 wraps to 0 and the whole string is erased.
  shown.erase(shown.find_last_not_of(' ') + 1);
  EXPECT_EQ(Row(screen, 1), shown);
  EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
}

const Key kBack = Key::Character(8);
const Key kEsc = Key::Character(27);
const Key kLeft = Key::LeftArrow();
const Key kOther = Key::NoCode();

// Strings with a zero byte are given a length, since the plain constructor would stop at the zero.
// The case names become test names, so they must be unique and contain only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Keys, LineEditorEdits,
    testing::Values(
        EditCase{"Typing", Keys("Hi there"), "Hi there", "Hi there", 11},
        EditCase{
            "BackspaceErasesOne", {Key::Character('a'), Key::Character('b'), kBack}, "a", "a", 4},
        EditCase{
            "LeftArrowErasesOne", {Key::Character('a'), Key::Character('b'), kLeft}, "a", "a", 4},
        EditCase{"EraseOnEmptyLineDoesNothing", {kBack, kLeft, kEsc}, "", "", 3},
        EditCase{"EscErasesAll", {Key::Character('a'), Key::Character('b'), kEsc}, "", "", 3},
        EditCase{"KeyWithoutCodeAppendsZero",
                 {Key::Character('a'), kOther},
                 std::string("a\0", 2),
                 std::string("a\0", 2),
                 5},
        EditCase{"ControlCodesAreCharacters", Keys("\x03\x1a\x04\x13\x1c\t\n\x7f"),
                 "\x03\x1a\x04\x13\x1c\t\n\x7f", "\x03\x1a\x04\x13\x1c\t\n\x7f", 11},
        EditCase{"HighCodes", Keys("\x82\xff"), "\x82\xff", "\x82\xff", 5}),
    [](const auto& test) { return test.param.name; });

TEST_F(LineEditorTest, HoldsAtMost255Characters) {
  StartAt(1, 3);
  Feed(Keys(std::string(255, 'a')));
  // The 256th character must be dropped without moving the cursor, so its position is noted first.
  const int row = screen.cursorRow();
  const int column = screen.cursorColumn();
  Feed(Keys("b"));
  EXPECT_EQ(buffer.length, 255u);
  EXPECT_EQ(screen.cursorRow(), row);
  EXPECT_EQ(screen.cursorColumn(), column);
  // Erasing one character makes room for exactly one more, which lands in the last place, index
  // 254.
  Feed({kBack});
  Feed(Keys("c"));
  EXPECT_EQ(buffer.length, 255u);
  EXPECT_EQ(buffer.text[254], 'c');
  EXPECT_EQ(Feed(Keys("\r")), LineEditor::Status::kDone);
  EXPECT_EQ(buffer.text[255], 0);
}

TEST_F(LineEditorTest, BackspaceAcrossARowBoundaryErasesTheLastColumnAbove) {
  StartAt(5, 3);
  Feed(Keys(std::string(78, 'a') + "b"));  // the 'b' goes to row 6, column 1
  ASSERT_EQ(screen.cursorRow(), 6);
  // The first Backspace removes the 'b', the second the 'a' in column 80 of the row above.
  Feed({kBack, kBack});
  EXPECT_EQ(Row(screen, 6), "");
  EXPECT_EQ(Row(screen, 5), std::string(2, ' ') + std::string(77, 'a'));
  EXPECT_EQ(screen.cursorRow(), 5);
  EXPECT_EQ(screen.cursorColumn(), 80);
}

TEST_F(LineEditorTest, BackspaceAfterAPendingWrapScrollsThenErases) {
  StartAt(24, 75);
  Feed(Keys("123456"));  // the '6' fills column 80 of row 24
  ASSERT_TRUE(screen.WrapPending());
  // The pending wrap is carried out first, which scrolls the text to row 23; only then is the '6'
  // in column 80 erased.
  Feed({kBack});
  EXPECT_FALSE(screen.WrapPending());
  EXPECT_EQ(Row(screen, 23), std::string(74, ' ') + "12345");
  EXPECT_EQ(Row(screen, 24), "");
  EXPECT_EQ(screen.cursorRow(), 23);
  EXPECT_EQ(screen.cursorColumn(), 80);
}

TEST_F(LineEditorTest, EscAfterWrappingPutsTheCursorOnTheFirstCharacter) {
  StartAt(23, 3, 40);
  // 38 on row 23, 40 on row 24 (left pending), then a scroll and 22 more.
  Feed(Keys(std::string(100, 'z')));
  Feed({kEsc});
  EXPECT_EQ(buffer.length, 0u);
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(Row(screen, row), "") << row;
  }
  // The scroll moved the first character from row 23 to row 22, and the editor has to follow it
  // there.
  EXPECT_EQ(screen.cursorRow(), 22);
  EXPECT_EQ(screen.cursorColumn(), 3);
}

TEST(InputLine, WritesThePromptAndEndsTheScreenLine) {
  TextScreen screen;
  screen.ClearScreen();
  InputBuffer buffer;
  MemoryDevice keys("ok\r");
  InputLine(screen, buffer, keys);
  EXPECT_EQ(Row(screen, 1), "? ok");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(buffer.length, 2u);
  // A scan of 0 makes the next take of an item begin at the start of the new line.
  EXPECT_EQ(buffer.scan, 0u);
}

TEST(InputLine, PromptInTheLastColumnPutsTheBlankOnTheNextRow) {
  TextScreen screen;
  screen.ClearScreen();
  screen.TabTo(80);
  InputBuffer buffer;
  MemoryDevice keys("x\r");
  InputLine(screen, buffer, keys);
  EXPECT_EQ(screen.At(1, 80).code, '?');
  EXPECT_EQ(Row(screen, 2), " x");
}

TEST(InputLine, LineThatFillsTheRowLeavesAnEmptyRow) {
  TextScreen screen;
  screen.ClearScreen();
  InputBuffer buffer;
  MemoryDevice keys(std::string(78, 'q') + "\r");
  InputLine(screen, buffer, keys);
  // The prompt's two cells and 78 characters fill row 1. The pending wrap leads to row 2 and the
  // line break to row 3.
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace zl::test

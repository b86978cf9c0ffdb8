// The browser device against a page that records what it was told.

#include "platform/web/web_device.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/input_buffer.hpp"
#include "console/input_line.hpp"
#include "console/text_screen.hpp"

namespace zl {
namespace {

// Each call is kept as a copy or a count, so a test can compare what the device sent after the
// views passed in are gone.
class RecordingPage final : public Page {
 public:
  void ShowRow(int row, std::string_view text) override {
    shownRows.push_back(row);
    // Rows come numbered from 1 and the vector starts at 0. The assignment copies the text, as the
    // view may not outlive the call.
    rows[static_cast<std::size_t>(row - 1)] = text;
  }
  void ShowCursor(int row, int column) override { cursor = {row, column}; }
  // Rows and columns start at 1, so {0, 0} can stand for a hidden cursor. It is also the value
  // before the device has said anything.
  void HideCursor() override { cursor = {0, 0}; }
  void Announce(std::string_view text) override { announced.emplace_back(text); }
  void LineStarts() override { ++lineStarts; }
  void Frame(std::string_view text) override { frames.emplace_back(text); }
  void AwaitInput() override {
    // Counted before onWait runs, so a callback reads 1 during the first wait.
    ++waits;
    // A failed ASSERT returns from this function, so an empty onWait is reported here and never
    // called, which would throw.
    ASSERT_TRUE(onWait) << "the device waited with nothing to type";
    onWait();
  }

  std::vector<std::string> rows = std::vector<std::string>(TextScreen::kHeight);
  std::vector<int> shownRows;
  std::pair<int, int> cursor{0, 0};
  std::vector<std::string> announced;
  std::vector<std::string> frames;
  int lineStarts = 0;
  int waits = 0;
  std::function<void()> onWait;
};

std::string Blanks(int count) {
  return std::string(static_cast<std::size_t>(count), ' ');
}

// A page on which a key is typed each time the program waits.
void TypeAtEachWait(RecordingPage& page, WebDevice& device, Key key) {
  // The device is held by reference and the key by value, so the device must live as long as the
  // page may still wait.
  page.onWait = [&device, key] { device.Press(key); };
}

TEST(WebDevice, ShowsEveryRowFirstThenOnlyTheRowsThatChanged) {
  RecordingPage page;
  WebDevice device(page);
  TypeAtEachWait(page, device, Key::Character('x'));
  TextScreen screen;
  screen.SetCursorHidden(false);
  screen.PrintText("Hello");
  EXPECT_EQ(device.WaitForKey(screen), Key::Character('x'));
  EXPECT_EQ(page.shownRows.size(), 25U);
  EXPECT_EQ(page.rows[0], "Hello" + Blanks(75));
  EXPECT_EQ(page.rows[24], Blanks(80));
  EXPECT_EQ(page.cursor, std::make_pair(1, 6));

  // Forgetting the first frame's 25 rows leaves only what the second frame sends.
  page.shownRows.clear();
  screen.WriteChars("\x01\xb0");
  device.WaitForKey(screen);
  EXPECT_EQ(page.shownRows, std::vector<int>{1});
  // The bytes 0x01 and 0xb0 reach the page as UTF-8 characters, one column each: 5 + 2 + 73 blanks
  // make the 80 columns.
  EXPECT_EQ(page.rows[0], "Hello\u263a\u2591" + Blanks(73));
}

TEST(WebDevice, KeysAlreadyQueuedAreTakenWithoutAFrameEach) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen;
  device.Type("ab");
  EXPECT_EQ(device.WaitForKey(screen), Key::Character('a'));
  EXPECT_EQ(device.WaitForKey(screen), Key::Character('b'));
  EXPECT_TRUE(page.shownRows.empty());
  EXPECT_EQ(page.waits, 0);
}

// A paste of megabytes queues no more keys than a line holds: the rest
// could never reach it.
TEST(WebDevice, OfAPasteOnlyAsManyCharactersAsALineHoldsAreQueued) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen;
  device.Type(std::string(100000, 'a') + "b");
  for (std::size_t n = 0; n < InputBuffer::kCapacity; ++n) {
    ASSERT_EQ(device.WaitForKey(screen), Key::Character('a'));
  }
  // If any of the surplus were still queued, the next key would be an 'a' or the 'b' and the page
  // would not be asked to wait. Getting 'z' after exactly one wait shows the queue was empty.
  TypeAtEachWait(page, device, Key::Character('z'));
  EXPECT_EQ(device.WaitForKey(screen), Key::Character('z'));
  EXPECT_EQ(page.waits, 1);
}

// The line input tells the device where each line starts; the page hears of
// it once the line's first frame is shown.
TEST(WebDevice, WaitsForInputUntilAKeyComesAndTellsThePageOfEachLine) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen(40);
  screen.SetCursorHidden(false);
  InputBuffer buffer;
  std::string firstFrame;
  // Starts at -1 so that a callback that never ran differs from one that saw no line start.
  int linesAtFirstWait = -1;
  page.onWait = [&] {
    // The first wait returns without a key, so the device has to wait again. The second brings two
    // keys in one paste, and the third the Enter that ends the line, hence three waits.
    if (page.waits == 1) {
      firstFrame = page.rows[0];
      linesAtFirstWait = page.lineStarts;
      return;
    }
    if (page.waits == 2) {
      device.Type("a\n");
    } else {
      device.Press(Key::Character(kEnterCode));
    }
  };
  InputLine(screen, buffer, device);
  EXPECT_EQ(firstFrame, "? " + Blanks(38));
  EXPECT_EQ(linesAtFirstWait, 1);
  EXPECT_EQ(page.waits, 3);
  EXPECT_EQ(buffer.length, 2U);  // "a" and the pasted line end, a key without a code
  EXPECT_EQ(page.lineStarts, 1);
  InputLine(screen, buffer, device);
  EXPECT_EQ(page.lineStarts, 2);
}

TEST(WebDevice, AnnouncesWhatIsNewAtEachLineAndAtTheEnd) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen;
  screen.SetCursorHidden(false);
  screen.PrintText("Title");
  screen.PrintNewline();
  TypeAtEachWait(page, device, Key::Character(kEnterCode));
  InputBuffer buffer;
  InputLine(screen, buffer, device);
  screen.PrintText("Error 6");
  device.Finish(screen);
  // The prompt's trailing blank is dropped, and the second announcement holds only the text that
  // came after the first.
  EXPECT_EQ(page.announced, (std::vector<std::string>{"Title\n?\n", "Error 6\n"}));
  // Finish hides the cursor although the screen still has it shown.
  EXPECT_EQ(page.cursor, std::make_pair(0, 0));
  EXPECT_EQ(page.rows[2], "Error 6" + Blanks(73));
}

TEST(WebDevice, SendsAPlainFrameAtEachLineAndAtTheEndAlsoWithKeysQueued) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen;
  screen.PrintText("? ");
  device.Type("ab");
  device.LineStarts(screen);
  device.WaitForKey(screen);
  screen.WriteChars("a");
  // The 'b' typed earlier is still queued ahead of this Enter, so the next two waits take both
  // without asking the page and without a frame.
  device.Press(Key::Character(kEnterCode));
  device.WaitForKey(screen);
  device.WaitForKey(screen);
  device.LineEnds(screen);
  screen.PrintNewline();
  screen.PrintText("? b");
  device.Press(Key::Character('c'));
  device.LineStarts(screen);
  device.WaitForKey(screen);  // the second line's wait, with its key already there
  device.Finish(screen);
  const std::string blankRows(22, '\n');
  // Each frame has 24 newlines: 1 + 22 + 1 in the first, 2 + 22 in the others. Finish sends its
  // frame even though the text is the same as in the one before.
  EXPECT_EQ(page.frames,
            (std::vector<std::string>{"?\n" + blankRows + "\n", "? a\n? b\n" + blankRows,
                                      "? a\n? b\n" + blankRows}));
}

TEST(WebDevice, APendingWrapShowsTheCursorBelowTheWindow) {
  RecordingPage page;
  WebDevice device(page);
  TextScreen screen(40);
  screen.SetCursorHidden(false);
  // One newline fewer than the window has rows puts the cursor on its last row.
  for (int row = 1; row < TextScreen::kWindowRows; ++row) {
    screen.PrintNewline();
  }
  // Exactly the screen's 40 columns: the row is full, but the move to the next one is still
  // pending, so the cursor belongs at column 1 of the row below.
  screen.WriteChars(std::string(40, 'x'));
  ASSERT_TRUE(screen.WrapPending());
  TypeAtEachWait(page, device, Key::Character('x'));
  device.WaitForKey(screen);
  EXPECT_EQ(page.cursor, std::make_pair(25, 1));
}

}  // namespace
}  // namespace zl

#pragma once

#include <array>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "console/console_device.hpp"
#include "console/input_buffer.hpp"
#include "console/text_screen.hpp"

namespace zl {

// What the browser's page does for the device: the DOM and the event loop.
class Page {
 public:
  virtual ~Page() = default;

  // Row 1 to 25 now reads `text`: one glyph a cell, in UTF-8.
  virtual void ShowRow(int row, std::string_view text) = 0;
  // The cursor's cell, or none where the program hides it.
  virtual void ShowCursor(int row, int column) = 0;
  virtual void HideCursor() = 0;
  // Rows new since the last announcement, one a line, for a screen reader.
  virtual void Announce(std::string_view rows) = 0;
  // The program waits for a typed line.
  virtual void LineStarts() = 0;
  // The text window as the plain output's frame: rows 1 to 24, each without
  // its trailing blanks and ended by "\n"; at each wait for a typed line and
  // once more at the end, so that the frames make the session's transcript.
  virtual void Frame(std::string_view text) = 0;
  // Returns once a key may have come; the browser runs on meanwhile.
  virtual void AwaitInput() = 0;
};

// The browser as the PC: keys from the page's key events and paste, and the
// screen shown as text, row by row. A row goes to the page only when its
// text changed, each time the program is about to wait.
class WebDevice final : public ConsoleDevice {
 public:
  explicit WebDevice(Page& page) : page_(page) {}

  Key WaitForKey(const TextScreen& screen) override;
  void LineStarts(const TextScreen& /*screen*/) override { lineStarts_ = true; }
  void LineEnds(const TextScreen& screen) override;
  // The program has ended: its last screen stays, without a cursor.
  void Finish(const TextScreen& screen);

  // The most characters a typed line holds. Text can neither end nor erase
  // a line (see KeysForText), so no more of one text can reach it.
  static constexpr std::size_t kLineCapacity = InputBuffer::kCapacity;

  void Press(Key key) { keys_.push_back(key); }
  // Typed or pasted text: one key a character (see KeysForText), its first
  // kLineCapacity characters.
  void Type(std::string_view utf8);

 private:
  void Show(const TextScreen& screen);
  void AnnounceNewRows(const TextScreen& screen);
  void SendFrame(const TextScreen& screen);

  Page& page_;
  std::deque<Key> keys_;
  std::array<std::string, TextScreen::kHeight> shown_{};  // each row as last sent
  // The line starts at the next wait: announced after that wait's frame.
  bool lineStarts_ = false;
  // The text window as the user saw it when ending the last line.
  std::vector<std::string> beforeLine_;
};

}  // namespace zl

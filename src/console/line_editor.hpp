#pragma once

#include "console/input_buffer.hpp"
#include "console/key.hpp"
#include "console/text_screen.hpp"

namespace zl {

// The line editor, one key at a time: Start, then Feed every key until it
// reports that Enter ended the line. Typed characters are stored in the
// buffer and echoed at the screen's cursor; Backspace and Left arrow erase
// one, Esc erases all, and the line holds at most 255 characters.
class LineEditor {
 public:
  enum class Status { kEditing, kDone };

  LineEditor(TextScreen& screen, InputBuffer& buffer) : screen_(screen), buffer_(buffer) {}

  void Start();
  Status Feed(Key key);

 private:
  void Append(std::uint8_t code);
  void EraseOne();
  void EraseAll();

  TextScreen& screen_;
  InputBuffer& buffer_;
  bool hiddenBefore_ = true;
};

}  // namespace zl

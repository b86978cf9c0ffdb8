/*
 * Applies each key to the stored line and to its echo on the screen together. Start empties the
 * buffer and shows the cursor; Enter writes the closing zero byte and restores the cursor's
 * earlier visibility.
 */
#include "console/line_editor.hpp"

namespace zl {

void LineEditor::Start() {
  buffer_.Clear();
  hiddenBefore_ = screen_.cursorHidden();
  screen_.SetCursorHidden(false);
}

LineEditor::Status LineEditor::Feed(Key key) {
  switch (key.kind) {
    case Key::Kind::kLeftArrow:
      EraseOne();
      return Status::kEditing;
    case Key::Kind::kNoCode:
      Append(0);
      return Status::kEditing;
    case Key::Kind::kCharacter:
      break;
  }
  switch (key.code) {
    case kEnterCode:
      buffer_.text[buffer_.length] = 0;
      screen_.SetCursorHidden(hiddenBefore_);
      return Status::kDone;
    case kBackspaceCode:
      EraseOne();
      break;
    case kEscapeCode:
      EraseAll();
      break;
    default:
      Append(key.code);
      break;
  }
  return Status::kEditing;
}

void LineEditor::Append(std::uint8_t code) {
  if (buffer_.length >= InputBuffer::kCapacity) {
    return;
  }
  buffer_.text[buffer_.length++] = code;
  const std::uint8_t glyph[] = {code};
  screen_.WriteChars(glyph);
}

void LineEditor::EraseOne() {
  if (buffer_.length == 0) {
    return;
  }
  --buffer_.length;
  // With a wrap pending the column is 0, and stepping back would reach row 23 while the last glyph
  // still sits at the end of row 24.
  screen_.ResolvePendingWrap();
  screen_.MoveCursorBack();
  screen_.WriteChars(" ");
  screen_.MoveCursorBack();
}

void LineEditor::EraseAll() {
  while (buffer_.length > 0) {
    EraseOne();
  }
}

}  // namespace zl

#include "console/input_line.hpp"

#include "console/line_editor.hpp"

namespace zl {

void InputLine(TextScreen& screen, InputBuffer& buffer, ConsoleDevice& device) {
  // Two one-character writes, so that a "?" in the last column puts the
  // blank on the next row rather than moving the prompt as a whole.
  screen.WriteChars("?");
  screen.WriteChars(" ");
  LineEditor editor(screen, buffer);
  editor.Start();
  device.LineStarts(screen);
  while (editor.Feed(device.WaitForKey(screen)) == LineEditor::Status::kEditing) {
  }
  device.LineEnds(screen);
  screen.PrintNewline();
}

}  // namespace zl

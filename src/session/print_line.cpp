/*
 * Writes text lines to the screen; a count of zero or less writes nothing.
 */
#include "session/steps.hpp"

namespace zl {

void PrintLine(TextScreen& screen, std::string_view text) {
  screen.PrintText(text);
  screen.PrintNewline();
}

void PrintEmptyLines(TextScreen& screen, int count) {
  for (int i = 0; i < count; ++i) {
    PrintLine(screen, "");
  }
}

}  // namespace zl

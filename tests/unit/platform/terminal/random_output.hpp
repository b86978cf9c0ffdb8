#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "console/text_screen.hpp"

namespace zl::test {

// How random output is drawn: the share of text among the kinds of step, how
// rarely a clear comes, how long a text runs and how often a cell of it is a
// blank (0: no extra blanks).
struct RandomOutput {
  unsigned kinds = 7;
  unsigned clearOneIn = 40;
  unsigned longestText = 40;
  unsigned blankOneIn = 0;
};

// One random step of output onto the screen: a new line, a tab, now and then
// a clear, the cursor shown or hidden, or a run of text of any bytes.
inline void ApplyRandomOutput(std::mt19937& random, TextScreen& screen, const RandomOutput& shape) {
  switch (random() % shape.kinds) {
    case 0:
      screen.PrintNewline();
      break;
    case 1:
      screen.TabTo(static_cast<std::int16_t>(random() % 300));
      break;
    case 2:
      if (random() % shape.clearOneIn == 0) {
        screen.ClearScreen();
      }
      break;
    case 3:
      screen.SetCursorHidden(!screen.cursorHidden());
      break;
    default: {
      std::string text(random() % shape.longestText, ' ');
      for (char& c : text) {
        c = shape.blankOneIn != 0 && random() % shape.blankOneIn == 0
                ? ' '
                : static_cast<char>(random() % 256);
      }
      screen.PrintText(text);
    }
  }
}

}  // namespace zl::test

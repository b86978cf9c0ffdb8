#pragma once

#include <string>

#include "console/text_screen.hpp"

namespace zl {

// A row of the screen as text, one byte per cell, trailing blanks dropped.
std::string RowText(const TextScreen& screen, int row);
// Every row of the text window, joined with "\n", trailing empty rows dropped.
std::string WindowText(const TextScreen& screen);
// The lowest of the first `rows` rows that shows anything but blanks within
// its first `columns` cells, or 0 when they are all blank.
int LowestRowWithText(const TextScreen& screen, int rows, int columns);

}  // namespace zl

#pragma once

#include <string>

#include "console/text_screen.hpp"

namespace zl {

// A row of the screen as text, one byte per cell, trailing blanks dropped.
std::string RowText(const TextScreen& screen, int row);
// Every row of the text window, joined with "\n", trailing empty rows dropped.
std::string WindowText(const TextScreen& screen);

}  // namespace zl

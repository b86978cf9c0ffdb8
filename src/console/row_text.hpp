#pragma once

#include <cstdint>
#include <string>

#include "console/text_screen.hpp"

namespace zl {

// Codes 0 and 32 both show as a blank.
constexpr bool ShowsBlank(std::uint8_t code) {
  return code == ' ' || code == 0;
}
// The last of the first `columns` cells of `row` that shows anything but a
// blank, or 0 when they all show blanks.
int LastColumnWithText(const TextScreen& screen, int row, int columns);
// A row of the screen as text, one byte (the stored code) per cell, trailing
// spaces dropped.
std::string RowText(const TextScreen& screen, int row);
// Every row of the text window, joined with "\n", trailing empty rows dropped.
std::string WindowText(const TextScreen& screen);
// The lowest of the first `rows` rows that shows anything but blanks within
// its first `columns` cells, or 0 when they are all blank.
int LowestRowWithText(const TextScreen& screen, int rows, int columns);

}  // namespace zl

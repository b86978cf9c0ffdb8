#include "console/row_text.hpp"

#include <cstdint>

namespace zl {

std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  for (int column = 1; column <= screen.width(); ++column) {
    text += static_cast<char>(screen.At(row, column).code);
  }
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string WindowText(const TextScreen& screen) {
  std::string text;
  for (int row = 1; row <= TextScreen::kWindowRows; ++row) {
    text += RowText(screen, row);
    text += '\n';
  }
  text.erase(text.find_last_not_of('\n') + 1);
  return text;
}

int LowestRowWithText(const TextScreen& screen, int rows, int columns) {
  for (int row = rows; row >= 1; --row) {
    for (int column = 1; column <= columns; ++column) {
      const std::uint8_t code = screen.At(row, column).code;
      if (code != ' ' && code != 0) {
        return row;
      }
    }
  }
  return 0;
}

}  // namespace zl

#include "console/row_text.hpp"

namespace zl {
namespace {

// The last of the first `columns` cells of `row` whose code is not `blank`.
template <typename Blank>
int LastColumnWithout(const TextScreen& screen, int row, int columns, Blank blank) {
  int last = columns;
  while (last > 0 && blank(screen.At(row, last).code)) {
    --last;
  }
  return last;
}

}  // namespace

int LastColumnWithText(const TextScreen& screen, int row, int columns) {
  return LastColumnWithout(screen, row, columns, ShowsBlank);
}

std::string RowText(const TextScreen& screen, int row) {
  std::string text;
  // Every stored code but the spaces at the end: a 0 the line took stays.
  const int last =
      LastColumnWithout(screen, row, screen.width(), [](std::uint8_t code) { return code == ' '; });
  for (int column = 1; column <= last; ++column) {
    text += static_cast<char>(screen.At(row, column).code);
  }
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
    if (LastColumnWithText(screen, row, columns) > 0) {
      return row;
    }
  }
  return 0;
}

}  // namespace zl

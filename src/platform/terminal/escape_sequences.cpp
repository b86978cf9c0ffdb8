/*
 * Builds the control sequences that carry numbers and returns them as strings; sending them is
 * left to the caller.
 */
#include "platform/terminal/escape_sequences.hpp"

namespace zl::escape {
namespace {

// CSI, the count (left out when it is 1, the default), the final byte.
std::string Counted(int count, char final) {
  std::string bytes = "\x1b[";
  // Count 3 with final 'A' gives ESC [ 3 A, and count 1 gives ESC [ A. A 0 is sent as it is.
  if (count != 1) {
    bytes += std::to_string(count);
  }
  bytes += final;
  return bytes;
}

}  // namespace

std::string CursorPosition(int row, int column) {
  // Row 1, column 1 needs no numbers; row 5, column 1 gives ESC [ 5 H, and row 5, column 7 gives
  // ESC [ 5 ; 7 H.
  if (row == 1 && column == 1) {
    return std::string(kCursorHome);
  }
  std::string bytes = "\x1b[" + std::to_string(row);
  if (column != 1) {
    bytes += ';';
    bytes += std::to_string(column);
  }
  bytes += 'H';
  return bytes;
}

std::string RowPosition(int row) {
  return Counted(row, 'd');
}

std::string ColumnPosition(int column) {
  return Counted(column, 'G');
}

std::string CursorUp(int rows) {
  return Counted(rows, 'A');
}

std::string CursorDown(int rows) {
  return Counted(rows, 'B');
}

std::string CursorForward(int columns) {
  return Counted(columns, 'C');
}

std::string CursorBack(int columns) {
  return Counted(columns, 'D');
}

std::string EraseCharacters(int count) {
  return Counted(count, 'X');
}

std::string ScrollUp(int rows) {
  return Counted(rows, 'S');
}

std::string SetScrollRegion(int top, int bottom) {
  return "\x1b[" + std::to_string(top) + ';' + std::to_string(bottom) + 'r';
}

}  // namespace zl::escape

#pragma once

// The control sequences the program sends a terminal, each under one name,
// as a terminal library names its capabilities (the terminfo name after
// each). Every type the program knows takes them in this ANSI form; what
// only some types take is said by TerminalTraits.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"

namespace zl::escape {

namespace detail {

// A PC colour number (blue 1, green 2, red 4) as an ANSI one (red 1, green 2,
// blue 4).
constexpr int AnsiColour(int pc) {
  return ((pc & 1) << 2) | (pc & 2) | ((pc & 4) >> 2);
}

// SGR for a PC attribute without bright foreground and blink: all else reset,
// then the foreground (30 + colour) and the background (40 + colour).
constexpr std::array<char, 10> ColoursOf(std::uint8_t attribute) {
  return {'\x1b', '[', '0',
          ';',    '3', static_cast<char>('0' + AnsiColour(attribute & 7)),
          ';',    '4', static_cast<char>('0' + AnsiColour((attribute >> 4) & 7)),
          'm'};
}

// Bright foregrounds and blink would need more than one digit each.
static_assert((Cell::kDefaultAttribute & 0x88) == 0, "the cells' attribute is one SGR digit each");
inline constexpr std::array<char, 10> kCellColoursBytes = ColoursOf(Cell::kDefaultAttribute);

}  // namespace detail

// The colours of every cell the program shows, its one attribute (sgr).
inline constexpr std::string_view kCellColours{detail::kCellColoursBytes.data(),
                                               detail::kCellColoursBytes.size()};
// The terminal's own colours, every other attribute off too (sgr0).
inline constexpr std::string_view kOwnColours = "\x1b[0m";
// The cursor shown (cnorm) and hidden (civis).
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
// The cursor at row 1, column 1 (home): CUP without parameters.
inline constexpr std::string_view kCursorHome = "\x1b[H";
// Erase in line (EL, el) and in display (ED, ed) from the cursor to the end;
// the whole display (ED 2, part of clear).
inline constexpr std::string_view kEraseToEndOfLine = "\x1b[K";
inline constexpr std::string_view kEraseToEndOfDisplay = "\x1b[J";
inline constexpr std::string_view kEraseDisplay = "\x1b[2J";
// The scroll region back to the whole screen (DECSTBM without parameters);
// moves the cursor home.
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";

// Cursor position (CUP, cup), as short as it goes: rows and columns from 1.
std::string CursorPosition(int row, int column);
// The row alone (VPA, vpa) and the column alone (CHA, hpa), the other staying.
std::string RowPosition(int row);
std::string ColumnPosition(int column);
// Relative moves, stopping at the screen's edges (CUU cuu, CUD cud, CUF cuf,
// CUB cub).
std::string CursorUp(int rows);
std::string CursorDown(int rows);
std::string CursorForward(int columns);
std::string CursorBack(int columns);
// Erase `count` characters from the cursor on, the cursor staying (ECH, ech).
std::string EraseCharacters(int count);
// Scroll the scroll region up by `rows`, the cursor staying (SU, indn).
std::string ScrollUp(int rows);
// The scroll region, rows `top` to `bottom` (DECSTBM, csr); moves the cursor
// home.
std::string SetScrollRegion(int top, int bottom);

}  // namespace zl::escape

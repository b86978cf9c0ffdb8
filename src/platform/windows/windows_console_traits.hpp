#pragma once

#include "platform/terminal/terminal_traits.hpp"

namespace zl {

// What the Windows console documents for its virtual-terminal output
// beyond the common set: the row and column moves, erase characters, scroll
// up. Back-colour erase is not among what it documents, and the cursor is
// placed afresh after a glyph in the last column: wine's console, where
// the program is tested, may differ from conhost in both.
inline constexpr TerminalTraits kWindowsConsoleTraits{
    .rowAndColumnMoves = true, .eraseCharacters = true, .scrollUp = true};

}  // namespace zl

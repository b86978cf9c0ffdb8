#pragma once

#include <span>
#include <string_view>

namespace zl {

// What a terminal type can do beyond the sequences every ANSI terminal since
// the VT100 knows (cursor position and relative moves, CR, LF, BS, erase in
// line and display, a scroll region, colours, cursor shown and hidden). Known
// by the TERM name, family by family, as their terminal descriptions say.
struct TerminalTraits {
  // Erasing and scrolling fill with the current background colour ("bce").
  bool backColourErase = false;
  // The row alone (VPA, CSI d) and the column alone (CHA, CSI G).
  bool rowAndColumnMoves = false;
  // Erase characters (ECH, CSI X), the cursor staying.
  bool eraseCharacters = false;
  // Scroll up (SU, CSI S) without moving the cursor.
  bool scrollUp = false;
  // After a glyph in the last column the cursor stays there until the next
  // glyph ("xenl"): the next position is known.
  bool marginWrapDelayed = false;
  friend bool operator==(const TerminalTraits&, const TerminalTraits&) = default;
};

// The traits of the terminal type `term` (the TERM variable); an unknown or
// empty name gets none of them.
TerminalTraits TraitsForTerm(std::string_view term);

// Every TERM name with traits of its own, as the table has them.
std::span<const std::string_view> KnownTermNames();

}  // namespace zl

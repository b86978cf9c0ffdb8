#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/key.hpp"

namespace zl {

// The UTF-8 bytes of the code-page-437 glyph of each character code, as a PC
// screen shows it (the picture forms for the control codes; 0x00 and 0xFF
// blank). The view points into a constant table.
std::string_view GlyphUtf8(std::uint8_t code);
// The character code whose glyph is `codePoint`, when there is one.
std::optional<std::uint8_t> CodeForCodePoint(char32_t codePoint);
// The key for a typed or pasted character other than an ASCII control. The
// glyphs of codes 8, 13 and 27 stand for Backspace, Enter and Esc in the line
// editor, and pasted text must not edit or end the line, so these (and the
// blank of code 0, and every character without a glyph) come as keys without
// a code; the other picture glyphs give their codes as typed characters would.
Key KeyForCodePoint(char32_t codePoint);

}  // namespace zl

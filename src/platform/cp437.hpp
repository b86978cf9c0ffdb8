#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace zl {

// The UTF-8 bytes of the code-page-437 glyph of each character code, as a PC
// screen shows it (the picture forms for the control codes; 0x00 and 0xFF
// blank). The view points into a constant table.
std::string_view GlyphUtf8(std::uint8_t code);
// The character code whose glyph is `codePoint`, when there is one.
std::optional<std::uint8_t> CodeForCodePoint(char32_t codePoint);

}  // namespace zl

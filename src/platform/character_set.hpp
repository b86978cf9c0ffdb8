#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace zl {

// The name of the locale's character set, as nl_langinfo(CODESET) gives it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale ...); setlocale
// for LC_CTYPE must have been called.
std::string LocaleCharacterSet();

// Whether `name` is UTF-8, in any of the spellings iconv takes.
bool IsUtf8(std::string_view name);

// The bytes that show each character code's code-page-437 glyph on a
// terminal in one character set. Made once at start; the renderer and the
// plain text display look every glyph up here.
class GlyphEncoding {
 public:
  // UTF-8: every glyph exactly.
  GlyphEncoding();
  // Other than UTF-8, each glyph is the one byte that is that character in
  // the set, else a plain ASCII stand-in (a box corner as "+", a letter
  // without its accent). Always one printable byte, never a C0 or C1 control
  // (0x80 to 0x9F), so that no glyph can act as a control there, and never
  // more than one, so that every glyph keeps to one column. A set iconv does
  // not know gets the stand-ins.
  explicit GlyphEncoding(std::string_view characterSet);

  std::string_view Bytes(std::uint8_t code) const { return {bytes_[code].data(), sizes_[code]}; }

 private:
  struct Utf8Tag {};
  explicit GlyphEncoding(Utf8Tag);
  static const GlyphEncoding& Utf8();

  std::array<std::array<char, 3>, 256> bytes_{};
  std::array<std::uint8_t, 256> sizes_{};
};

// The ASCII byte that stands for a glyph where a character set lacks it.
char GlyphStandIn(std::uint8_t code);

}  // namespace zl

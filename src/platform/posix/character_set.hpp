#pragma once

#include <string>
#include <string_view>

#include "platform/terminal/glyph_encoding.hpp"

namespace zl {

// The name of the locale's character set, as nl_langinfo(CODESET) gives it
// ("UTF-8", "ISO-8859-1", "ANSI_X3.4-1968" for the C locale ...); setlocale
// for LC_CTYPE must have been called.
std::string LocaleCharacterSet();

// Whether `name` is UTF-8, in any of the spellings iconv takes.
bool IsUtf8(std::string_view name);

// The glyphs in the character set `name`: UTF-8 exactly; any other set one
// byte each, as iconv converts them, or the stand-ins. A set iconv does not
// know gets the stand-ins.
GlyphEncoding GlyphEncodingFor(std::string_view name);

}  // namespace zl

#pragma once

#include <string>
#include <string_view>

namespace zl {

// `text` between single quotes, safe to show on a terminal: what the locale
// (LC_CTYPE) cannot print comes as a C escape (\n, \t, \033, \302\233 ...),
// as GNU tools quote names in their messages, and so does a one-byte
// character from 0x80 to 0x9F in any set; a quote or backslash inside is
// escaped too. A command-line argument thus never reaches the terminal as a
// control sequence.
std::string QuotedText(std::string_view text);

}  // namespace zl

#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zl {

// The characters a quoted value shows as %XX, by code point: the C0
// controls, DEL and the C1 controls. page.js quotes a value it refuses
// before the program has loaded by the same ranges (web/stamp-page.cmake
// writes them in).
struct CodePointRange {
  char32_t first;
  char32_t last;
};
inline constexpr std::array<CodePointRange, 2> kEscapedInQuotes{{{0x00, 0x1F}, {0x7F, 0x9F}}};

// `text`, a value the page read from its address, between single quotes as
// the address bar shows it: in Unicode, with each control character, and
// each byte that starts no UTF-8 character, written as %XX as in the
// address itself.
std::string QuotedAsInTheAddress(std::string_view text);

}  // namespace zl

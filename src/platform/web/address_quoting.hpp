#pragma once

#include <string>
#include <string_view>

namespace zl {

// `text`, a value the page read from its address, between single quotes as
// the address bar shows it: in Unicode, with each control character, and
// each byte that starts no UTF-8 character, written as %XX as in the
// address itself.
std::string QuotedAsInTheAddress(std::string_view text);

}  // namespace zl

#pragma once

#include <string_view>

namespace zl {

// What stands between two frames of a plain transcript: a form feed, on a
// line of its own. The terminal's plain output and the page's saved
// transcript both use it (web/stamp-page.cmake writes it into page.js).
inline constexpr std::string_view kFrameSeparator = "\f\n";

}  // namespace zl

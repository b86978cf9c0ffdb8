#pragma once

namespace zl::modifier_bits {

// The modifiers of a keydown as page.js hands them to zl_key, a bit each.
// The site's build writes these into page.js (web/stamp-page.cmake reads
// each `constexpr int kName = value;` line).
inline constexpr int kCtrl = 1;
inline constexpr int kAlt = 2;
inline constexpr int kMeta = 4;
inline constexpr int kShift = 8;
inline constexpr int kAltGraph = 16;
inline constexpr int kOptionTypes = 32;

}  // namespace zl::modifier_bits

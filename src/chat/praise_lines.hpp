#pragma once

#include <array>
#include <string_view>

namespace zl {

// What A and B say, numbered 1 to 9 by the draw (index 0 is line 1).
inline constexpr std::array<std::string_view, 9> PraiseLines = {
    "Your right!!!",
    "Your a genius!!!",
    "Your the greatest!!!",
    "You know everything!!!",
    "YEAH!!!",
    "Everyone is inferior to you!!!",
    "AMAZING!!!",
    "WOW!!!",
    "You are better than every one!!!",
};

}  // namespace zl

#pragma once

#include <cstdint>

namespace zl {

// The PC clock's count of ticks since midnight wraps to 0 at this many, a
// little before the 86,400 seconds at the nominal rate run out, so the final
// moments of the day stay on its last tick.
inline constexpr std::uint32_t kTicksPerDay = 1'573'040;
inline constexpr std::uint32_t kLastTickOfDay = kTicksPerDay - 1;

}  // namespace zl

#pragma once

#include <cstdint>

#include "console/tick_count.hpp"

namespace zl {

// The PC clock's tick count since local midnight, from the host's clock and
// local time zone. Declared here once; each platform provides it: the C
// library's localtime_r (local_time.cpp here, for POSIX and the browser),
// Windows' GetLocalTime (platform/windows/local_time.cpp).
std::uint32_t TicksSinceMidnight();

// Whole ticks of 65,536 / 1,193,180 seconds in a time of day given as seconds
// and nanoseconds since midnight, from 0 to kLastTickOfDay. A second count
// outside the day (a leap second, a clock set oddly) lands on the nearer end.
std::uint32_t TicksForTimeOfDay(std::int64_t secondsSinceMidnight, std::int64_t nanoseconds);

}  // namespace zl

#pragma once

#include <cstdint>

namespace zl {

// The last tick of the day. The PC's count wraps to 0 at 1,573,040 ticks, a
// little before the 86,400 seconds at the nominal rate run out, so the final
// moments of the day stay on this tick.
inline constexpr std::uint32_t kLastTickOfDay = 1'573'039;

// The PC clock's tick count since local midnight, read from the host's
// real-time clock and local time zone.
std::uint32_t TicksSinceMidnight();

// Whole ticks of 65,536 / 1,193,180 seconds in a time of day given as seconds
// and nanoseconds since midnight, from 0 to kLastTickOfDay. A second count
// outside the day (a leap second, a clock set oddly) lands on the nearer end.
std::uint32_t TicksForTimeOfDay(std::int64_t secondsSinceMidnight, std::int64_t nanoseconds);

}  // namespace zl

/*
 * Reads the local wall clock and turns the time of day into ticks through TicksForTimeOfDay.
 */
#include <windows.h>

#include <cstdint>

#include "platform/core/tick_clock.hpp"

namespace zl {

// Windows' local time, to the millisecond.
std::uint32_t TicksSinceMidnight() {
  SYSTEMTIME local{};
  GetLocalTime(&local);
  const std::int64_t seconds = std::int64_t{local.wHour} * 3'600 +
                               std::int64_t{local.wMinute} * 60 + std::int64_t{local.wSecond};
  // Milliseconds go in as nanoseconds: 250 becomes 250'000'000.
  return TicksForTimeOfDay(seconds, std::int64_t{local.wMilliseconds} * 1'000'000);
}

}  // namespace zl

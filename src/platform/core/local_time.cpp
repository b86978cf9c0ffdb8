#include <time.h>

#include <cstdint>
#include <ctime>

#include "platform/core/tick_clock.hpp"

namespace zl {

std::uint32_t TicksSinceMidnight() {
  // The wall clock, the one that local time is reckoned from, with its
  // sub-second part kept: that part decides the tick within the second.
  // Read as seconds and nanoseconds apart: a single 64-bit count of
  // nanoseconds since 1970 runs out in 2262.
  timespec now{};
  if (::clock_gettime(CLOCK_REALTIME, &now) != 0) {
    return 0;
  }
  std::tm local{};
  // Fails only for a time far outside this era; midnight is as good a seed.
  if (localtime_r(&now.tv_sec, &local) == nullptr) {
    return 0;
  }
  const std::int64_t seconds = std::int64_t{local.tm_hour} * 3'600 +
                               std::int64_t{local.tm_min} * 60 + std::int64_t{local.tm_sec};
  return TicksForTimeOfDay(seconds, now.tv_nsec);
}

}  // namespace zl

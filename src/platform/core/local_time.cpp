#include <chrono>
#include <ctime>

#include "platform/core/tick_clock.hpp"

namespace zl {

std::uint32_t TicksSinceMidnight() {
  // The wall clock, the one that local time is reckoned from, with its
  // sub-second part kept: that part decides the tick within the second.
  const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
  const auto wholeSeconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
  const auto epochSeconds = static_cast<std::time_t>(wholeSeconds.count());
  const std::int64_t nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch - wholeSeconds).count();
  std::tm local{};
  // Fails only for a time far outside this era; midnight is as good a seed.
  if (localtime_r(&epochSeconds, &local) == nullptr) {
    return 0;
  }
  const std::int64_t seconds = std::int64_t{local.tm_hour} * 3'600 +
                               std::int64_t{local.tm_min} * 60 + std::int64_t{local.tm_sec};
  return TicksForTimeOfDay(seconds, nanoseconds);
}

}  // namespace zl

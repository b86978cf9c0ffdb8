#include "platform/core/tick_clock.hpp"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <limits>

namespace zl {

namespace {

constexpr std::int64_t kSecondsPerDay = 86'400;
constexpr std::int64_t kNanosecondsPerSecond = 1'000'000'000;

// Ticks per nanosecond, 1,193,180 / (65,536 * 10^9), in lowest terms. Reduced,
// the product with the day's last nanosecond still fits in 64 bits, where the
// unreduced numerator would overflow them.
constexpr std::int64_t kTickNumerator = 59'659;
constexpr std::int64_t kTickDenominator = 3'276'800'000'000;
static_assert(kTickNumerator * 65'536 * kNanosecondsPerSecond == kTickDenominator * 1'193'180);
static_assert((kSecondsPerDay * kNanosecondsPerSecond - 1) <=
              std::numeric_limits<std::int64_t>::max() / kTickNumerator);

}  // namespace

std::uint32_t TicksForTimeOfDay(std::int64_t secondsSinceMidnight, std::int64_t nanoseconds) {
  if (secondsSinceMidnight < 0) {
    return 0;
  }
  if (secondsSinceMidnight >= kSecondsPerDay) {
    return kLastTickOfDay;
  }
  const std::int64_t sinceMidnight =
      secondsSinceMidnight * kNanosecondsPerSecond +
      std::clamp<std::int64_t>(nanoseconds, 0, kNanosecondsPerSecond - 1);
  // Both operands are non-negative, so the division truncates downward.
  const std::int64_t ticks = sinceMidnight * kTickNumerator / kTickDenominator;
  return static_cast<std::uint32_t>(std::min<std::int64_t>(ticks, kLastTickOfDay));
}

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

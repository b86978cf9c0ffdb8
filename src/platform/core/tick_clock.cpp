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

}  // namespace zl

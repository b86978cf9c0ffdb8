#include "platform/core/tick_clock.hpp"

#include <gtest/gtest.h>

#include <cstdint>

namespace zl::test {
namespace {

struct TimeOfDayCase {
  std::int64_t seconds;
  std::int64_t nanoseconds;
  std::uint32_t ticks;
};

// Tick t begins at t * 65,536 / 1,193,180 seconds; each pair is the last
// nanosecond before a tick and the first one of it.
TEST(TickClock, WholeTicksSinceMidnight) {
  const TimeOfDayCase cases[] = {
      {0, 0, 0},
      {0, 54'925'493, 0},
      {0, 54'925'494, 1},
      {0, 988'658'877, 17},
      {0, 988'658'878, 18},
      {3'599, 981'602'105, 65'542},
      {3'599, 981'602'106, 65'543},
      // Past 2^64 / 1,193,180 nanoseconds: the product must not overflow.
      {86'399, 942'928'979, 1'573'038},
      {86'399, 942'928'980, 1'573'039},
  };
  for (const TimeOfDayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s " << c.nanoseconds << " ns");
    EXPECT_EQ(zl::TicksForTimeOfDay(c.seconds, c.nanoseconds), c.ticks);
  }
}

TEST(TickClock, EndOfDayStaysOnTheLastTick) {
  const TimeOfDayCase cases[] = {
      // Tick 1,573,040 would begin here, but the count wraps before it.
      {86'399, 997'854'472, 1'573'039},
      {86'399, 997'854'473, 1'573'039},
      {86'399, 999'999'999, 1'573'039},
      {86'400, 0, 1'573'039},  // a leap second
      {-1, 999'999'999, 0},
  };
  for (const TimeOfDayCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.seconds << " s " << c.nanoseconds << " ns");
    EXPECT_EQ(zl::TicksForTimeOfDay(c.seconds, c.nanoseconds), c.ticks);
  }
}

}  // namespace
}  // namespace zl::test

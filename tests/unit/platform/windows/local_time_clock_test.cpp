/*
 * Checks that one reading of the local time stays within the day's ticks.
 */
#include "platform/windows/local_time_clock.hpp"

#include <gtest/gtest.h>

#include "console/tick_count.hpp"

namespace zl::test {
namespace {

TEST(LocalTimeClock, ReadsATickOfTheDay) {
  EXPECT_LE(TicksFromLocalTime(), kLastTickOfDay);
}

}  // namespace
}  // namespace zl::test

/*
 * Checks that a reading of the clock stays within the day's last tick.
 */
#include <gtest/gtest.h>

#include "console/tick_count.hpp"
#include "platform/core/tick_clock.hpp"

namespace zl::test {
namespace {

TEST(WindowsLocalTime, ReadsATickOfTheDay) {
  EXPECT_LE(TicksSinceMidnight(), kLastTickOfDay);
}

}  // namespace
}  // namespace zl::test

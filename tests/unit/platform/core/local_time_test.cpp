/*
 * Checks the live clock only against its upper limit, since the time of the run varies.
 */
#include <gtest/gtest.h>

#include "platform/core/tick_clock.hpp"

namespace zl::test {
namespace {

TEST(TickClock, ReadsATickOfTheDay) {
  EXPECT_LE(zl::TicksSinceMidnight(), zl::kLastTickOfDay);
}

}  // namespace
}  // namespace zl::test

/*
 * Checks that a new screen has its cursor on row 1.
 */
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

TEST(TextScreen, StartsBlank) {
  zl::TextScreen screen;
  EXPECT_EQ(screen.cursorRow(), 1);
}

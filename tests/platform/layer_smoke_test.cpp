/*
 * Checks nothing at run time: passing shows that the test program links and starts.
 */
#include <gtest/gtest.h>

TEST(platformLayer, Links) { SUCCEED(); }

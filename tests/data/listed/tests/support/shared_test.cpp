/*
 * A single test that checks nothing and so cannot fail.
 */
#include <gtest/gtest.h>

TEST(Shared, IsNotATestSource) {}

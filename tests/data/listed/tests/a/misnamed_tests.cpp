/*
 * One test with an empty body, which passes whenever it runs.
 */
#include <gtest/gtest.h>

TEST(Misnamed, IsFound) {}

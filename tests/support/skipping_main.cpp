// The main of a test program whose tests skip where a tool they need is missing (X, Node, chromium): when all
// of them skipped, it ends with the code ctest counts as skipped, so that no pass is reported for them.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    constexpr int skipped_exit_code = 77;
    ::testing::InitGoogleTest(&argc, argv);
    int const result = RUN_ALL_TESTS();
    auto const& tests = *::testing::UnitTest::GetInstance();
    if (result == 0 && tests.skipped_test_count() > 0 && tests.successful_test_count() == 0) return skipped_exit_code;
    return result;
}

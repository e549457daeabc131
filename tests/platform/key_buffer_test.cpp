/*
 * Checks that the key buffer is a ring of fifteen places: a sixteenth push is refused and leaves
 * the stored keys alone, and one pop makes room for one more.
 */
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

TEST(KeyBuffer, HoldsFifteenKeysInOrderAndDropsFurtherOnes) {
    KeyBuffer keys;
    for (int i = 0; i < 15; ++i) EXPECT_TRUE(keys.push(static_cast<std::uint8_t>('a' + i)));
    EXPECT_FALSE(keys.push('z'));
    EXPECT_EQ(keys.size(), 15u);
    EXPECT_EQ(keys.pop(), 'a');
    EXPECT_TRUE(keys.push('z'));  // room again after a read, and the ring wraps
    for (int i = 1; i < 15; ++i) EXPECT_EQ(keys.pop(), 'a' + i);
    EXPECT_EQ(keys.pop(), 'z');
    EXPECT_TRUE(keys.empty());
}

/*
 * Checks ReplyBuffer's write cycle: Reserve sets the room, the caller writes at End(), and Commit
 * turns that many bytes from room into size. Reserving again drops the old content, and a move
 * leaves the source empty while the target takes over the bytes.
 */
#include "base/reply_buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>

TEST(ReplyBuffer, FillsItsRoomAndKeepsTheBytesInPlace)
{
    ReplyBuffer buffer;
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Room(), 0u);

    ASSERT_TRUE(buffer.Reserve(10000));
    const uint8_t* start = buffer.Data();
    ASSERT_NE(start, nullptr);
    for (int i = 0; i < 10; ++i) {
        std::memset(buffer.End(), 'a' + i, 1000);
        buffer.Commit(1000);
        EXPECT_EQ(buffer.Data(), start) << "bytes never move";
    }
    EXPECT_EQ(buffer.Size(), 10000u);
    EXPECT_EQ(buffer.Room(), 0u);
    EXPECT_EQ(start[0], 'a');
    // Byte 9999 belongs to the tenth block, filled with 'a' + 9 = 'j'.
    EXPECT_EQ(start[9999], 'j');

    // A new reservation starts empty; room 0 maps nothing.
    ASSERT_TRUE(buffer.Reserve(5));
    EXPECT_EQ(buffer.Size(), 0u);
    EXPECT_EQ(buffer.Room(), 5u);
    ASSERT_TRUE(buffer.Reserve(0));
    EXPECT_EQ(buffer.Data(), nullptr);
    EXPECT_EQ(buffer.Room(), 0u);
}

TEST(ReplyBuffer, MoveHandsTheBytesOver)
{
    ReplyBuffer first;
    ASSERT_TRUE(first.Reserve(4));
    std::memcpy(first.End(), "abcd", 4);
    first.Commit(4);

    ReplyBuffer second(std::move(first));
    EXPECT_EQ(first.Data(), nullptr);
    EXPECT_EQ(first.Size(), 0u);
    ASSERT_EQ(second.Size(), 4u);
    EXPECT_EQ(std::memcmp(second.Data(), "abcd", 4), 0);

    ReplyBuffer third;
    ASSERT_TRUE(third.Reserve(100));
    // third already has a reservation of 100, which the assignment must replace rather than append
    // to.
    third = std::move(second);
    ASSERT_EQ(third.Size(), 4u);
    EXPECT_EQ(std::memcmp(third.Data(), "abcd", 4), 0);
    third.Clear();
    EXPECT_EQ(third.Data(), nullptr);
}

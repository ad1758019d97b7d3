/*
 * Checks a cursor over a byte buffer that the caller owns. Reads and writes are all or nothing and
 * answer 1 or 0, while moves answer the old position or -1. A refused call leaves the position
 * where it was, so a caller can go on after it.
 */
#include "common/CMemStream.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(MemStream, WritesUpToExactlyTheCapacityAndRefusesBeyond) {
    uint8_t buffer[8] = {};
    CMemStream stream(buffer, sizeof(buffer));
    const uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};

    EXPECT_EQ(stream.Write(bytes, 6), 1);
    EXPECT_EQ(stream.Write(bytes, 3), 0) << "6 + 3 exceeds 8";
    EXPECT_EQ(stream.Tell(), 6);
    EXPECT_EQ(stream.Write(bytes, 2), 1) << "filling exactly to the capacity is allowed";
    EXPECT_EQ(stream.Remaining(), 0);
    EXPECT_EQ(std::memcmp(buffer, "\1\2\3\4\5\6\1\2", 8), 0);
}

TEST(MemStream, RefusesNullSourcesAndCountsBelowOne) {
    uint8_t buffer[4] = {};
    CMemStream stream(buffer, sizeof(buffer));
    const uint8_t byte = 7;
    EXPECT_EQ(stream.Write(nullptr, 1), 0);
    EXPECT_EQ(stream.Write(&byte, 0), 0);
    EXPECT_EQ(stream.Write(&byte, -1), 0);
    EXPECT_EQ(stream.Read(nullptr, 1), 0);
    EXPECT_EQ(stream.Tell(), 0);
}

TEST(MemStream, ReadsBackWhatWasWritten) {
    // The bytes are set in the array itself: the stream works on the caller's memory and keeps no
    // copy.
    uint8_t buffer[4] = {9, 8, 7, 6};
    CMemStream stream(buffer, sizeof(buffer));
    uint8_t out[3] = {};
    EXPECT_EQ(stream.Read(out, 3), 1);
    EXPECT_EQ(out[2], 7);
    EXPECT_EQ(stream.Read(out, 2), 0);
    EXPECT_EQ(stream.GetCurrent(), buffer + 3);
}

TEST(MemStream, SkipAndSeekStayInsideTheBuffer) {
    uint8_t buffer[10] = {};
    CMemStream stream(buffer, sizeof(buffer));
    EXPECT_EQ(stream.Skip(4), 0) << "answers the position before the move";
    EXPECT_EQ(stream.Skip(-5), -1);
    EXPECT_EQ(stream.Tell(), 4);
    // 4 + 6 = 10 puts the position just past the last byte, which is a valid place to stand.
    EXPECT_EQ(stream.Skip(6), 4);
    EXPECT_EQ(stream.Skip(1), -1) << "beyond the capacity";
    EXPECT_EQ(stream.Seek(11), -1);
    EXPECT_EQ(stream.Seek(-1), -1);
    // The answer 10 also shows that the refused moves above changed nothing.
    EXPECT_EQ(stream.Seek(3), 10);
    EXPECT_EQ(stream.Tell(), 3);
    // From position 3 the sum would overflow a 32-bit int, so the limit has to hold without
    // relying on that sum.
    EXPECT_EQ(stream.Skip(0x7FFFFFFF), -1) << "no wrap-around";
}

TEST(MemStream, NullBufferOrSmallCapacityGivesAnEmptyStream) {
    uint8_t buffer[4] = {};
    const uint8_t byte = 1;
    for (CMemStream stream : {CMemStream(nullptr, 4), CMemStream(buffer, 0), CMemStream(buffer, -3)}) {
        EXPECT_EQ(stream.Remaining(), 0);
        EXPECT_EQ(stream.Write(&byte, 1), 0);
        // Position 0 equals the capacity of an empty stream, so it is still accepted.
        EXPECT_EQ(stream.Seek(0), 0);
        EXPECT_EQ(stream.Seek(1), -1);
    }
}

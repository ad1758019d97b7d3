// The sandbox's one byte order: every writer and reader of wire records and host records uses it.

#include "sandbox/wire/LittleEndian.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

namespace {

TEST(LittleEndian, LowByteFirstAndBackAgain) {
    std::array<uint8_t, 4> bytes{};
    sandbox::StoreLittleEndian<uint32_t>(bytes.data(), 0x11223344u);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x44, 0x33, 0x22, 0x11}));
    EXPECT_EQ(sandbox::LoadLittleEndian<uint32_t>(bytes.data()), 0x11223344u);

    // -2 is 0xFFFFFFFE in two's complement, so the low byte FE comes first and the sign survives
    // the round trip.
    sandbox::StoreLittleEndian<int32_t>(bytes.data(), -2);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0xFE, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(sandbox::LoadLittleEndian<int32_t>(bytes.data()), -2);

    // The filler makes a store that is too wide visible: 0x8001 becomes 01 80, and both AA bytes
    // after it must stay.
    bytes = {0xAA, 0xAA, 0xAA, 0xAA};
    sandbox::StoreLittleEndian<uint16_t>(bytes.data(), 0x8001);
    EXPECT_EQ(bytes, (std::array<uint8_t, 4>{0x01, 0x80, 0xAA, 0xAA})) << "only its own two bytes";
    EXPECT_EQ(sandbox::LoadLittleEndian<uint16_t>(bytes.data()), 0x8001);

    // The 0x80 sits in the highest byte, so the same four bytes read as 2147483648 unsigned and as
    // the smallest value signed.
    const std::array<uint8_t, 4> high{0x00, 0x00, 0x00, 0x80};
    EXPECT_EQ(sandbox::LoadLittleEndian<uint32_t>(high.data()), 0x80000000u) << "the top bit kept";
    EXPECT_EQ(sandbox::LoadLittleEndian<int32_t>(high.data()), INT32_MIN);
}

} // namespace

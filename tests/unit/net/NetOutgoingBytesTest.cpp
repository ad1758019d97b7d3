#include "sandbox/net/Frame.h"
#include "sandbox/net/OutgoingBytes.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using sandbox::net::OutgoingBytes;

// Ten thousand small frames cost what their bytes do, not a heap block each, and the room they
// took is given back once written.
TEST(NetOutgoingBytes, CostsWhatItHoldsAndGivesLargeRoomBack) {
    OutgoingBytes out;
    const std::vector<uint8_t> pong(9, 1);
    for (int i = 0; i < 10000; ++i) {
        out.Append(pong);
    }
    EXPECT_EQ(out.Size(), 90000u);
    EXPECT_GE(out.Cost(), out.Size());
    EXPECT_LE(out.Cost(), 2 * out.Size());

    const auto first = out.Next();
    EXPECT_EQ(first.size(), 90000u);
    out.Append(pong); // behind the write in flight, which stays as it is
    EXPECT_EQ(out.Next().data(), first.data());
    out.Written();
    EXPECT_EQ(out.Next().size(), 9u);
    out.Written();
    EXPECT_TRUE(out.Empty());
    EXPECT_LE(out.Cost(), OutgoingBytes::kKeptCapacity);
}

TEST(NetOutgoingBytes, ADecoderGivesBackTheRoomOfALargeFrame) {
    sandbox::net::FrameDecoder decoder;
    const std::vector<uint8_t> payload(sandbox::net::kMaxFrame - 1, 7);
    decoder.Feed(sandbox::net::MakeFrame(sandbox::net::FrameKind::Character, payload));
    EXPECT_GE(decoder.Capacity(), sandbox::net::kMaxFrame);
    ASSERT_TRUE(decoder.Next());
    EXPECT_LE(decoder.Capacity(), sandbox::net::FrameDecoder::kKeptCapacity);
}

} // namespace

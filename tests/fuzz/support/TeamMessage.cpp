/*
 * Converts between a message body and its form in a fuzz input, where one shape byte can stand for
 * the length. Reading and writing both rely on ShapedLength, so a body of up to kMaxExplicitLength
 * bytes reads back as it was written. Changing the length table or the deltas changes how stored
 * inputs decode.
 */
#include "support/TeamMessage.h"

namespace fuzz {

namespace {

constexpr int32_t kMemberRecord = 52;
constexpr int32_t kCondition = 12;
constexpr int32_t kBoardRecord = 44;
// Half of the entries are 0, so half of the low nibbles ask for the exact length.
constexpr int32_t kDeltas[16] = {0, 0, 0, 0, 0, 0, 0, 0, -1, 1, -2, 2, -4, 4, -12, 12};

// The body length the layout of the sub-type wants, with `count` records or conditions where the
// layout has a variable part.
int32_t ExpectedLength(uint8_t subType, int32_t count) {
    switch (subType) {
    case 0:
    case 2:
        return 45;
    case 1:
        return 106;
    case 3:
        return 58;
    case 4:
    case 11:
        return 13;
    case 5:
    case 6:
    case 7:
    case 12:
    case 15:
        return 9;
    case 8:
        return 10;
    case 9:
        return 11;
    case 10:
        return 7;
    case 13:
        return 12 + kMemberRecord * (count % 6);
    case 14:
    case 18:
        return 57;
    case 16:
        return 6;
    case 19:
        return 5;
    case 20:
        return 17;
    case 21:
        return 3 + 1 + 3 * count;
    case 24:
        return 73;
    case 25:
    case 26:
        return 53 + kCondition * (count % 6);
    case 28:
    case 30:
        // Records without conditions; a record with conditions is one delta or a count away.
        return 25 + kBoardRecord * (count % 4);
    case 29:
        return 21;
    case 31:
        return 17;
    case 32:
        return 53;
    case 33:
        return 66;
    default:
        return 1 + 4 * count;
    }
}

int32_t ShapedLength(uint8_t subType, uint8_t shape) {
    // Sub-type 13 with shape 0x28 has count 2 and delta -1: 12 + 52 * 2 - 1 = 115. Sub-type 19
    // with shape 0x0E gives 5 - 12 = -7, raised to 1 to leave room for the sub-type byte.
    const int32_t length = ExpectedLength(subType, shape >> 4) + kDeltas[shape & 0x0F];
    return length < 1 ? 1 : length;
}

} // namespace

std::vector<uint8_t> ReadMessage(FuzzInput& in) {
    const uint8_t subType = in.U8();
    const uint8_t shape = in.U8();
    const size_t length = shape < kExplicitShape ? static_cast<size_t>(ShapedLength(subType, shape))
                                                 : in.U16() % (kMaxExplicitLength + 1);
    // Only the explicit form can give 0; returning here keeps length - 1 below from wrapping.
    if (length == 0) {
        return {};
    }
    std::vector<uint8_t> body{subType};
    const std::vector<uint8_t> rest = in.Bytes(length - 1);
    body.insert(body.end(), rest.begin(), rest.end());
    body.resize(length, 0);
    return body;
}

void PutMessage(FuzzOutput& out, const std::vector<uint8_t>& body) {
    const uint8_t subType = body.empty() ? 0 : body[0];
    const std::vector<uint8_t> rest =
        body.empty() ? body : std::vector<uint8_t>(body.begin() + 1, body.end());
    // The lowest matching shape wins. An empty body skips the search, as shaped lengths start at
    // 1.
    for (uint32_t shape = 0; shape < kExplicitShape && !body.empty(); ++shape) {
        if (static_cast<size_t>(ShapedLength(subType, static_cast<uint8_t>(shape))) == body.size()) {
            out.U8(subType).U8(shape).Bytes(rest);
            return;
        }
    }
    out.U8(subType).U8(kExplicitShape).U16(static_cast<uint32_t>(body.size())).Bytes(rest);
}

} // namespace fuzz

#include "platform/gbk/GbkChar.h"

#include <array>
#include <cstddef>
#include <iterator>

namespace gbk {
namespace {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kTrailFirst = 0x40;
constexpr size_t kTrailsPerLead = 190;

constexpr uint16_t kPairCodes[] = {
#include "platform/gbk/GbkTable.inc"
};
static_assert(std::size(kPairCodes) == 126 * kTrailsPerLead, "one code for every lead and trail");

constexpr size_t PairIndex(uint8_t lead, uint8_t trail) {
    const unsigned column = trail - kTrailFirst - (trail > 0x7F ? 1 : 0);
    return (lead - kLeadFirst) * kTrailsPerLead + column;
}

// The pair of every code point the table gives, made from it on first use. No two pairs give one
// code point: the generator refuses to write such a table.
class PairsByCode {
public:
    PairsByCode() {
        for (unsigned lead = kLeadFirst; lead <= 0xFE; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= 0xFE; ++trail) {
                const auto leadByte = static_cast<uint8_t>(lead);
                const auto trailByte = static_cast<uint8_t>(trail);
                if (!IsTrailByte(trailByte)) {
                    continue;
                }
                const uint16_t code = kPairCodes[PairIndex(leadByte, trailByte)];
                if (code != 0 && m_Pairs[code] == 0) {
                    m_Pairs[code] = static_cast<uint16_t>(lead << 8 | trail);
                }
            }
        }
    }

    // The pair as lead << 8 | trail, or 0 when no pair gives the code point.
    uint16_t Find(uint16_t code) const { return m_Pairs[code]; }

private:
    std::array<uint16_t, 0x10000> m_Pairs{};
};

const PairsByCode& Pairs() {
    static const PairsByCode pairs;
    return pairs;
}

} // namespace

uint16_t DecodePair(uint8_t lead, uint8_t trail) {
    if (!IsLeadByte(lead) || !IsTrailByte(trail)) {
        return 0;
    }
    return kPairCodes[PairIndex(lead, trail)];
}

std::optional<EncodedChar> EncodeCodePoint(uint32_t codePoint) {
    if (codePoint < 0x80) {
        return EncodedChar{{static_cast<uint8_t>(codePoint), 0}, 1};
    }
    if (codePoint == kEuroSign) {
        return EncodedChar{{kEuroByte, 0}, 1};
    }
    if (codePoint > 0xFFFF) {
        return std::nullopt;
    }
    const uint16_t pair = Pairs().Find(static_cast<uint16_t>(codePoint));
    if (pair == 0) {
        return std::nullopt;
    }
    return EncodedChar{{static_cast<uint8_t>(pair >> 8), static_cast<uint8_t>(pair & 0xFF)}, 2};
}

} // namespace gbk

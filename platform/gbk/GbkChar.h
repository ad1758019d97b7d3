#pragma once

#include <cstdint>
#include <optional>

namespace gbk {

// A byte from 0x81 to 0xFE leads a two-byte character when the byte after it trails: 0x40 to 0xFE
// but 0x7F.
constexpr bool IsLeadByte(uint8_t byte) {
    return byte >= 0x81 && byte <= 0xFE;
}
constexpr bool IsTrailByte(uint8_t byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// Besides ASCII, one single byte is a character: 0x80, the euro sign.
constexpr uint8_t kEuroByte = 0x80;
constexpr uint32_t kEuroSign = 0x20AC;

// The code point of the two-byte character lead, trail; 0 when GBK assigns that pair none or the
// bytes cannot lead and trail.
uint16_t DecodePair(uint8_t lead, uint8_t trail);

// The GBK bytes of one character: one (ASCII, the euro sign) or two.
struct EncodedChar {
    uint8_t bytes[2];
    uint8_t size;
};

// The GBK bytes of the code point; nullopt when GBK has no character for it.
std::optional<EncodedChar> EncodeCodePoint(uint32_t codePoint);

} // namespace gbk

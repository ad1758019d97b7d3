/*
 * Reads GBK text one character a call, always moving the caller's pointer forward.
 */
#include "platform/wndsys/GbkDecoder.h"

#include "platform/gbk/GbkChar.h"

namespace wndsys {

uint32_t DecodeGbk(const char*& p) {
    const auto lead = static_cast<uint8_t>(p[0]);
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    if (!gbk::IsLeadByte(lead)) {
        ++p;
        return kReplacementCharacter;
    }
    // At a string's end this reads the NUL, which is no trail byte, so p stops there.
    const auto trail = static_cast<uint8_t>(p[1]);
    if (!gbk::IsTrailByte(trail)) {
        ++p;
        return kReplacementCharacter;
    }
    p += 2;
    const uint16_t code = gbk::DecodePair(lead, trail);
    return code != 0 ? code : kReplacementCharacter;
}

} // namespace wndsys

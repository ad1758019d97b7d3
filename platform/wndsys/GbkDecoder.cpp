#include "platform/wndsys/GbkDecoder.h"

#include <array>
#include <cstddef>
#include <iconv.h>

namespace wndsys {
namespace {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFE;
constexpr size_t kTrailCount = kTrailLast - kTrailFirst + 1;
constexpr size_t kPairCount = (kLeadLast - kLeadFirst + 1) * kTrailCount;

bool IsTrail(unsigned byte) {
    return byte >= kTrailFirst && byte <= kTrailLast && byte != 0x7F;
}

// Every double-byte character of GBK lies in the Basic Multilingual Plane, so one 16-bit table,
// filled once through iconv, answers every later lookup without a call into iconv.
class PairTable {
public:
    PairTable() {
        m_Codes.fill(static_cast<uint16_t>(kReplacementCharacter));
        iconv_t cd = iconv_open("UTF-32LE", "GBK");
        if (cd == reinterpret_cast<iconv_t>(-1)) {
            return;
        }
        for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
            for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
                if (IsTrail(trail)) {
                    m_Codes[Index(lead, trail)] = Convert(cd, lead, trail);
                }
            }
        }
        iconv_close(cd);
    }

    uint32_t Lookup(unsigned lead, unsigned trail) const { return m_Codes[Index(lead, trail)]; }

private:
    static size_t Index(unsigned lead, unsigned trail) {
        return (lead - kLeadFirst) * kTrailCount + (trail - kTrailFirst);
    }

    static uint16_t Convert(iconv_t cd, unsigned lead, unsigned trail) {
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        unsigned char out[8] = {};
        char* inPtr = in;
        size_t inLeft = sizeof(in);
        char* outPtr = reinterpret_cast<char*>(out);
        size_t outLeft = sizeof(out);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        if (result == static_cast<size_t>(-1) || inLeft != 0 || sizeof(out) - outLeft != 4) {
            return static_cast<uint16_t>(kReplacementCharacter);
        }
        const uint32_t code = static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
                              (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
        return code <= 0xFFFF ? static_cast<uint16_t>(code) : static_cast<uint16_t>(kReplacementCharacter);
    }

    std::array<uint16_t, kPairCount> m_Codes;
};

const PairTable& Pairs() {
    static const PairTable table;
    return table;
}

} // namespace

uint32_t DecodeGbk(const char*& p) {
    const auto lead = static_cast<unsigned char>(p[0]);
    if (lead < 0x80) {
        ++p;
        return lead;
    }
    if (lead < kLeadFirst || lead > kLeadLast) {
        ++p;
        return kReplacementCharacter;
    }
    const auto trail = static_cast<unsigned char>(p[1]);
    if (!IsTrail(trail)) {
        ++p;
        return kReplacementCharacter;
    }
    p += 2;
    return Pairs().Lookup(lead, trail);
}

} // namespace wndsys

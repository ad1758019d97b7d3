// Writes the table of platform/gbk: tavrel-gbktable OUTFILE. Each two-byte GBK pair, lead 0x81 to
// 0xFE and trail 0x40 to 0xFE but 0x7F, gets the code point glibc's iconv decodes it to, or 0 where
// iconv refuses it. The encoder inverts this table, so the generator refuses to write one where
// two pairs give the same code point.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iconv.h>
#include <optional>
#include <vector>

namespace {

constexpr unsigned kLeadFirst = 0x81;
constexpr unsigned kLeadLast = 0xFE;
constexpr unsigned kTrailFirst = 0x40;
constexpr unsigned kTrailLast = 0xFE;
constexpr unsigned kPerLine = 10;

bool IsTrail(unsigned byte) {
    return byte >= kTrailFirst && byte <= kTrailLast && byte != 0x7F;
}

// The code point iconv decodes the pair to; nullopt when it refuses the pair. Anything but one
// character of the Basic Multilingual Plane would not fit the table and ends the program.
std::optional<uint16_t> Decode(iconv_t cd, unsigned lead, unsigned trail) {
    char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    unsigned char out[16] = {};
    char* inPtr = in;
    size_t inLeft = sizeof(in);
    char* outPtr = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof(out);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
        return std::nullopt;
    }
    const uint32_t code = static_cast<uint32_t>(out[0]) | (static_cast<uint32_t>(out[1]) << 8) |
                          (static_cast<uint32_t>(out[2]) << 16) | (static_cast<uint32_t>(out[3]) << 24);
    if (inLeft != 0 || sizeof(out) - outLeft != 4 || code == 0 || code > 0xFFFF) {
        std::fprintf(stderr, "tavrel-gbktable: iconv decodes %02X %02X to no single BMP character\n", lead,
                     trail);
        std::exit(1);
    }
    return static_cast<uint16_t>(code);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-gbktable OUTFILE\n");
        return 2;
    }
    iconv_t cd = iconv_open("UTF-32LE", "GBK");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        std::perror("tavrel-gbktable: iconv_open GBK");
        return 1;
    }
    std::FILE* out = std::fopen(argv[1], "wb");
    if (out == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::fputs(
        "// The code point of every two-byte GBK character, lead 0x81 to 0xFE, trail 0x40 to 0xFE but\n"
        "// 0x7F, in that order; 0 where GBK assigns the pair none. Written by tools/gbktable, and\n"
        "// checked against it by the gbktable test: do not edit.\n",
        out);
    std::vector<unsigned> pairOf(0x10000, 0);
    for (unsigned lead = kLeadFirst; lead <= kLeadLast; ++lead) {
        std::fprintf(out, "// lead 0x%02X\n", lead);
        unsigned onLine = 0;
        for (unsigned trail = kTrailFirst; trail <= kTrailLast; ++trail) {
            if (!IsTrail(trail)) {
                continue;
            }
            const std::optional<uint16_t> code = Decode(cd, lead, trail);
            if (code && pairOf[*code] != 0) {
                std::fprintf(stderr, "tavrel-gbktable: %04X and %02X%02X both decode to U+%04X\n",
                             pairOf[*code], lead, trail, *code);
                return 1;
            }
            if (code) {
                pairOf[*code] = lead << 8 | trail;
                std::fprintf(out, "0x%04X,", *code);
            } else {
                std::fputs("0,", out);
            }
            std::fputc(++onLine % kPerLine == 0 ? '\n' : ' ', out);
        }
    }
    iconv_close(cd);
    if (std::fclose(out) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}

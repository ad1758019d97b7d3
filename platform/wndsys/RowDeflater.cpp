/*
 * Compresses rows of equal length into one zlib stream, as a single block of fixed codes with only
 * two copy distances: one pixel back and one row back. The code tables are built at compile time.
 * The constructor works out both distance codes and writes the header, AddRow turns a row into
 * literals and copies, and Finish ends the block and appends the checksum. Everything in the block
 * goes through Put's bit buffer, so the order of calls is the order of the stream, and Finish
 * comes once, after the last row.
 */
#include "platform/wndsys/RowDeflater.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace wndsys {
namespace {

// Deflate's longest copy and farthest distance.
constexpr size_t kMaxCopy = 258;
constexpr size_t kMaxDistance = 32768;
constexpr size_t kMinCopy = 3;

// Deflate fills bytes from the low bit but sends a Huffman code from its high bit, so codes are
// kept reversed: 0000001 in 7 bits becomes 1000000.
constexpr uint32_t Reversed(uint32_t code, unsigned bits) {
    uint32_t out = 0;
    for (unsigned i = 0; i < bits; ++i) {
        out = (out << 1) | ((code >> i) & 1u);
    }
    return out;
}

// A fixed code as it is put: its bits in the order they are sent, and how many.
struct Code {
    uint32_t value;
    unsigned bits;
};

// The fixed literal/length codes (RFC 1951, 3.2.6).
constexpr Code FixedLiteral(unsigned symbol) {
    if (symbol < 144) {
        return {Reversed(0x30 + symbol, 8), 8};
    }
    if (symbol < 256) {
        return {Reversed(0x190 + symbol - 144, 9), 9};
    }
    if (symbol < 280) {
        return {Reversed(symbol - 256, 7), 7};
    }
    return {Reversed(0xC0 + symbol - 280, 8), 8};
}

// Entry i belongs to symbol 257 + i and is the shortest length of its range; extra bits choose
// within the range. 258 has its own entry, so it takes no extra bits.
constexpr std::array<uint16_t, 29> kLengthBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                  2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<uint16_t, 30> kDistanceBase = {
    1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
    193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
constexpr std::array<uint8_t, 30> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                    6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Each copy length's code and extra bits, put as one value.
struct LengthTable {
    std::array<Code, kMaxCopy + 1> codes{};
};
constexpr LengthTable MakeLengths() {
    LengthTable table;
    for (size_t length = kMinCopy; length <= kMaxCopy; ++length) {
        size_t index = kLengthBase.size() - 1;
        while (kLengthBase[index] > length) {
            --index;
        }
        const Code symbol = FixedLiteral(static_cast<unsigned>(257 + index));
        // Length 20 falls in the range from 19 (index 12, symbol 269): the extra value 1 goes
        // above the 7 code bits, and with 2 extra bits the whole is 9 bits.
        const auto extra = static_cast<uint32_t>(length - kLengthBase[index]);
        table.codes[length] = {symbol.value | (extra << symbol.bits), symbol.bits + kLengthExtra[index]};
    }
    return table;
}
constexpr LengthTable kLengths = MakeLengths();

constexpr std::array<Code, 256> MakeLiterals() {
    std::array<Code, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte) {
        table[byte] = FixedLiteral(byte);
    }
    return table;
}
constexpr std::array<Code, 256> kLiterals = MakeLiterals();

// The distance must be from 1 to 32768, or the search finds no range. Distance 301 falls in the
// range from 257 (index 16): extra value 44 in 7 bits after the 5-bit code, 12 bits in all.
Code DistanceCode(size_t distance) {
    size_t index = kDistanceBase.size() - 1;
    while (kDistanceBase[index] > distance) {
        --index;
    }
    const auto extra = static_cast<uint32_t>(distance - kDistanceBase[index]);
    return {Reversed(static_cast<uint32_t>(index), 5) | (extra << 5), 5u + kDistanceExtra[index]};
}

// How many bytes from a on equal those from b, up to limit, eight at a time.
size_t SameBytes(const uint8_t* a, const uint8_t* b, size_t limit) {
    size_t k = 0;
    for (; k + 8 <= limit; k += 8) {
        uint64_t x = 0;
        uint64_t y = 0;
        std::memcpy(&x, a + k, 8);
        std::memcpy(&y, b + k, 8);
        if (x != y) {
            // On a little-endian machine the lowest differing bit lies in the first differing
            // byte: bit 19 means byte 2, so two more bytes match.
            return k + static_cast<size_t>(std::countr_zero(x ^ y)) / 8;
        }
    }
    while (k < limit && a[k] == b[k]) {
        ++k;
    }
    return k;
}

} // namespace

RowDeflater::RowDeflater(size_t rowBytes, size_t pixelBytes)
    : m_nRowBytes(rowBytes), m_nPixelBytes(pixelBytes), m_Above(rowBytes) {
    const Code pixel = DistanceCode(pixelBytes);
    m_nPixelDistance = pixel.value;
    m_nPixelDistanceBits = pixel.bits;
    // Only a row within the window gets a distance code; AddRow takes a bit count of 0 to mean no
    // copying from above.
    if (rowBytes <= kMaxDistance) {
        const Code above = DistanceCode(rowBytes);
        m_nAboveDistance = above.value;
        m_nAboveDistanceBits = above.bits;
    }
    m_Out.reserve(rowBytes * 16);
    // The zlib header: deflate with a 32 KiB window, no dictionary, the check bits that make it a
    // multiple of 31; then the one block, final, of fixed codes.
    m_Out.push_back(0x78);
    m_Out.push_back(0x01);
    Put(0b011, 3);
}

// Fewer than 32 bits wait between calls, so a value of up to 32 bits fits. It must have no bits
// set above count, as they would run into the next code. With 30 waiting, 8 more make 38: four
// bytes go out and 6 bits stay.
void RowDeflater::Put(uint32_t value, unsigned count) {
    m_nBits |= static_cast<uint64_t>(value) << m_nBitCount;
    m_nBitCount += count;
    if (m_nBitCount >= 32) {
        const auto word = static_cast<uint32_t>(m_nBits);
        const uint8_t bytes[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                  static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
        m_Out.insert(m_Out.end(), bytes, bytes + 4);
        m_nBits >>= 32;
        m_nBitCount -= 32;
    }
}

void RowDeflater::Literal(uint8_t byte) {
    Put(kLiterals[byte].value, kLiterals[byte].bits);
}

void RowDeflater::Copy(size_t length, bool above) {
    Put(kLengths.codes[length].value, kLengths.codes[length].bits);
    if (above) {
        Put(m_nAboveDistance, m_nAboveDistanceBits);
    } else {
        Put(m_nPixelDistance, m_nPixelDistanceBits);
    }
}

void RowDeflater::AddRow(const uint8_t* row) {
    m_nAdler = static_cast<uint32_t>(adler32(m_nAdler, row, static_cast<uInt>(m_nRowBytes)));
    const bool canUseAbove = m_bHasAbove && m_nAboveDistanceBits != 0;
    size_t i = 0;
    while (i < m_nRowBytes) {
        const size_t limit = std::min(kMaxCopy, m_nRowBytes - i);
        // Copies stay inside the row: the pixel before, or the row above at the same place.
        const size_t fromPixel = i >= m_nPixelBytes ? SameBytes(row + i, row + i - m_nPixelBytes, limit) : 0;
        // A pixel match that already reaches the limit cannot be beaten, so the row above is not
        // compared; on a tie the pixel copy wins. A copy may overlap its own output: a first row
        // of a zero byte and twelve 0xFF bytes, at 3 bytes a pixel, gives four literals and one
        // copy of 9.
        const size_t fromAbove =
            canUseAbove && fromPixel < limit ? SameBytes(row + i, m_Above.data() + i, limit) : 0;
        const size_t best = std::max(fromPixel, fromAbove);
        if (best >= kMinCopy) {
            Copy(best, fromAbove > fromPixel);
            i += best;
        } else {
            Literal(row[i]);
            ++i;
        }
    }
    // The row is copied because the caller may fill the same buffer again for the next one.
    std::memcpy(m_Above.data(), row, m_nRowBytes);
    m_bHasAbove = true;
}

const std::vector<uint8_t>& RowDeflater::Finish() {
    constexpr Code kEndOfBlock = FixedLiteral(256);
    Put(kEndOfBlock.value, kEndOfBlock.bits);
    // The last byte is filled up with zero bits: 10 waiting bits give two bytes. The checksum
    // after it starts on a whole byte, high byte first.
    while (m_nBitCount > 0) {
        m_Out.push_back(static_cast<uint8_t>(m_nBits));
        m_nBits >>= 8;
        m_nBitCount = m_nBitCount >= 8 ? m_nBitCount - 8 : 0;
    }
    for (int shift = 24; shift >= 0; shift -= 8) {
        m_Out.push_back(static_cast<uint8_t>(m_nAdler >> shift));
    }
    return m_Out;
}

} // namespace wndsys

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace wndsys {

// The zlib stream (RFC 1950 around RFC 1951) of a picture's rows, for a PNG's image data. A
// screenshot is mostly runs of one colour and rows that repeat the row above, so each byte is
// either a literal or part of a copy of the pixel before it or of the row above, coded with
// deflate's fixed codes in one block: a few instructions a pixel where a general compressor spends
// tens looking for matches that are not there.
class RowDeflater {
public:
    // rowBytes counts every byte of a row, its filter byte included.
    RowDeflater(size_t rowBytes, size_t pixelBytes);

    void AddRow(const uint8_t* row);
    // The whole stream; the deflater is done.
    const std::vector<uint8_t>& Finish();

private:
    void Put(uint32_t value, unsigned count);
    void Literal(uint8_t byte);
    void Copy(size_t length, bool above);

    size_t m_nRowBytes;
    size_t m_nPixelBytes;
    std::vector<uint8_t> m_Above;
    bool m_bHasAbove = false;
    uint32_t m_nAdler = 1;
    uint64_t m_nBits = 0;
    unsigned m_nBitCount = 0;
    // A copy's distance with its code, put as one value.
    uint32_t m_nPixelDistance = 0;
    unsigned m_nPixelDistanceBits = 0;
    uint32_t m_nAboveDistance = 0;
    unsigned m_nAboveDistanceBits = 0;
    std::vector<uint8_t> m_Out;
};

} // namespace wndsys

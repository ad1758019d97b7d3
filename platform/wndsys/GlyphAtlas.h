#pragma once

#include "toolkit/WndSysApi.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A font's rendered glyphs: a fixed number, each with a cell of coverage of one fixed size, all of
// it taken when the atlas is made. When every cell is taken a glyph not used for a while gives up
// its own, so that drawing ever new characters holds the same memory and allocates nothing.
//
// A hit writes one stamp into the glyph's own record and touches nothing else: a clock hand sweeps
// the cells in turn when one is needed and takes the first whose stamp is older than kProtected
// lookups, so that a glyph looked up stays while fewer than kProtected others are.
class WNDSYS_API CGlyphAtlas {
public:
    // A board page holds at most 2,048 bytes of names, 1,024 Chinese characters; these cover a page
    // sixteen times over and four fifths of GBK's 20,000, so that a page's glyphs are rendered once
    // and stay while the next pages come.
    static constexpr int32_t kGlyphs = 16384;
    // At most this many glyphs are younger than the hand may take: half the cells, so that a sweep
    // finds an older one within two cells a claim on the average.
    static constexpr uint32_t kProtected = kGlyphs / 2;

    // 16 bytes: a cell's glyph is at most 255 pixels each way and its metrics fit 16 bits, or it
    // is not kept (see Fits).
    struct Glyph {
        uint32_t codePoint = kNone;
        uint32_t stamp = 0;
        int16_t left = 0;
        int16_t top = 0;
        int16_t advance = 0;
        uint8_t width = 0;
        uint8_t height = 0;
    };

    explicit CGlyphAtlas(size_t cellBytes);
    CGlyphAtlas(const CGlyphAtlas&) = delete;
    CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

    size_t CellBytes() const { return m_nCellBytes; }
    // Whether a glyph of these metrics can be kept in a cell.
    bool Fits(int32_t left, int32_t top, int32_t width, int32_t height, int32_t advance) const;
    // The glyph held for the character, stamped as the latest used; null when it is not held.
    const Glyph* Find(uint32_t codePoint) {
        for (int32_t i = m_Buckets[codePoint % kBuckets]; i >= 0; i = m_Next[static_cast<size_t>(i)]) {
            Glyph& glyph = m_Glyphs[static_cast<size_t>(i)];
            if (glyph.codePoint == codePoint) {
                glyph.stamp = Tick();
                return &glyph;
            }
        }
        return nullptr;
    }
    // A cleared glyph for the character with a cell of CellBytes, the latest used, taken from a
    // glyph not used for kProtected lookups when every cell is taken. It is found by Find only once
    // kept; Keep or GiveUp comes before the next Claim.
    Glyph& Claim(uint32_t codePoint);
    void Keep(const Glyph& glyph);
    // A claimed glyph that is not kept: its cell is the next to be taken.
    void GiveUp(Glyph& glyph);
    const uint8_t* Coverage(const Glyph& glyph) const {
        return m_Coverage.data() + m_nCellBytes * static_cast<size_t>(IndexOf(glyph));
    }
    uint8_t* Coverage(const Glyph& glyph) {
        return m_Coverage.data() + m_nCellBytes * static_cast<size_t>(IndexOf(glyph));
    }

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    static constexpr int32_t kBuckets = 2 * kGlyphs;
    // Stamps are moved back by kRebase once the clock reaches twice that, so that an age never
    // wraps: a glyph unused for longer than kRebase is simply old.
    static constexpr uint32_t kRebase = 1u << 30;

    int32_t IndexOf(const Glyph& glyph) const { return static_cast<int32_t>(&glyph - m_Glyphs.data()); }
    uint32_t Tick() {
        if (m_nClock == 2 * kRebase) {
            Rebase();
        }
        return m_nClock++;
    }
    void Rebase();
    void Unlink(int32_t index);

    size_t m_nCellBytes;
    std::vector<Glyph> m_Glyphs;
    std::vector<int16_t> m_Buckets;
    std::vector<int16_t> m_Next;
    std::vector<uint8_t> m_Coverage;
    int32_t m_nUsed = 0;
    int32_t m_nHand = 0;
    // Starts old enough that a fresh atlas's glyphs may be taken at once.
    uint32_t m_nClock = kProtected;
};

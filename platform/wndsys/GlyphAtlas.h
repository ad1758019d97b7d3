#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A font's rendered glyphs: a fixed number, each with a cell of coverage of one fixed size, all of
// it taken when the atlas is made. When every cell is taken the glyph used longest ago gives up its
// own, so that drawing ever new characters holds the same memory and allocates nothing.
class CGlyphAtlas {
public:
    // A board page holds at most 2,048 bytes of names, 1,024 Chinese characters; these cover a page
    // sixteen times over and four fifths of GBK's 20,000, so that a page's glyphs are rendered once
    // and stay while the next pages come.
    static constexpr int32_t kGlyphs = 16384;

    struct Glyph {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t advance = 0;
        uint8_t* coverage = nullptr;
        uint32_t codePoint = 0;
        // The hash chain, and the order of use with the latest first.
        int32_t next = -1;
        int32_t newer = -1;
        int32_t older = -1;
        bool linked = false;
    };

    explicit CGlyphAtlas(size_t cellBytes);
    CGlyphAtlas(const CGlyphAtlas&) = delete;
    CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

    size_t CellBytes() const { return m_nCellBytes; }
    // The glyph held for the character, made the latest used; null when it is not held.
    Glyph* Find(uint32_t codePoint);
    // A cleared glyph for the character with a cell of CellBytes, the latest used, taken from the
    // glyph used longest ago when every cell is taken. It is found by Find only once kept.
    Glyph& Claim(uint32_t codePoint);
    void Keep(Glyph& glyph);
    // A claimed glyph that is not kept: its cell is the first to be taken again.
    void GiveUp(Glyph& glyph);

private:
    static constexpr int32_t kBuckets = 2 * kGlyphs;

    int32_t IndexOf(const Glyph& glyph) const { return static_cast<int32_t>(&glyph - m_Glyphs.data()); }
    void Detach(int32_t index);
    void MakeNewest(int32_t index);
    void MakeOldest(int32_t index);

    size_t m_nCellBytes;
    std::vector<Glyph> m_Glyphs;
    std::vector<int32_t> m_Buckets;
    std::vector<uint8_t> m_Coverage;
    int32_t m_nUsed = 0;
    int32_t m_nNewest = -1;
    int32_t m_nOldest = -1;
};

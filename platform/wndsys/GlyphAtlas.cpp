/*
 * Keeps glyphs in a fixed array of cells, found through hash buckets whose chains are linked by
 * cell number and end at -1. After Find misses, a caller claims a cell, fills it, and then either
 * keeps it, which links it into its bucket, or gives it up. One clock stamps lookups and claims
 * alike, and the stamps decide which cells the hand may take again.
 */
#include "platform/wndsys/GlyphAtlas.h"

static_assert(CGlyphAtlas::kGlyphs <= 32767, "cells are numbered in 16 bits");
static_assert(sizeof(CGlyphAtlas::Glyph) == 16, "a hit reads one record of 16 bytes");

CGlyphAtlas::CGlyphAtlas(size_t cellBytes)
    : m_nCellBytes(cellBytes), m_Glyphs(kGlyphs), m_Buckets(kBuckets, -1), m_Next(kGlyphs, -1),
      m_Coverage(cellBytes * static_cast<size_t>(kGlyphs)) {}

bool CGlyphAtlas::Fits(int32_t left, int32_t top, int32_t width, int32_t height, int32_t advance) const {
    const auto fits16 = [](int32_t value) { return value >= INT16_MIN && value <= INT16_MAX; };
    return width >= 0 && width <= UINT8_MAX && height >= 0 && height <= UINT8_MAX &&
           static_cast<size_t>(width) * static_cast<size_t>(height) <= m_nCellBytes && fits16(left) &&
           fits16(top) && fits16(advance);
}

CGlyphAtlas::Glyph& CGlyphAtlas::Claim(uint32_t codePoint) {
    int32_t index = m_nUsed;
    if (m_nUsed < kGlyphs) {
        ++m_nUsed;
    } else {
        // At most kProtected glyphs are younger than kProtected lookups, so the hand finds an
        // older one within kProtected + 1 cells.
        while (m_nClock - m_Glyphs[static_cast<size_t>(m_nHand)].stamp < kProtected) {
            m_nHand = (m_nHand + 1) % kGlyphs;
        }
        index = m_nHand;
        m_nHand = (m_nHand + 1) % kGlyphs;
        // Must come before the record is cleared, since the old code point tells which chain holds
        // the cell.
        Unlink(index);
    }
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph = Glyph{};
    glyph.codePoint = codePoint;
    glyph.stamp = Tick();
    return glyph;
}

void CGlyphAtlas::Keep(const Glyph& glyph) {
    const int32_t index = IndexOf(glyph);
    int16_t& bucket = m_Buckets[glyph.codePoint % kBuckets];
    m_Next[static_cast<size_t>(index)] = bucket;
    bucket = static_cast<int16_t>(index);
}

void CGlyphAtlas::GiveUp(Glyph& glyph) {
    const int32_t index = IndexOf(glyph);
    glyph = Glyph{};
    // The last cell goes back by lowering the count; any other is put under the hand, where its
    // zero stamp lets the next Claim take it.
    if (index == m_nUsed - 1) {
        --m_nUsed;
    } else {
        m_nHand = index;
    }
}

void CGlyphAtlas::Unlink(int32_t index) {
    const Glyph& old = m_Glyphs[static_cast<size_t>(index)];
    // A cell that was given up is in no chain, and the walk below would not find it.
    if (old.codePoint == kNone) {
        return;
    }
    int16_t* link = &m_Buckets[old.codePoint % kBuckets];
    while (*link != index) {
        link = &m_Next[static_cast<size_t>(*link)];
    }
    *link = m_Next[static_cast<size_t>(index)];
}

void CGlyphAtlas::Rebase() {
    for (Glyph& glyph : m_Glyphs) {
        glyph.stamp = glyph.stamp > kRebase ? glyph.stamp - kRebase : 0;
    }
    m_nClock -= kRebase;
}

#include "platform/wndsys/GlyphAtlas.h"

CGlyphAtlas::CGlyphAtlas(size_t cellBytes)
    : m_nCellBytes(cellBytes), m_Glyphs(kGlyphs), m_Buckets(kBuckets, -1),
      m_Coverage(cellBytes * static_cast<size_t>(kGlyphs)) {}

CGlyphAtlas::Glyph* CGlyphAtlas::Find(uint32_t codePoint) {
    for (int32_t i = m_Buckets[codePoint % kBuckets]; i >= 0; i = m_Glyphs[static_cast<size_t>(i)].next) {
        Glyph& glyph = m_Glyphs[static_cast<size_t>(i)];
        if (glyph.codePoint == codePoint) {
            if (i != m_nNewest) {
                Detach(i);
                MakeNewest(i);
            }
            return &glyph;
        }
    }
    return nullptr;
}

CGlyphAtlas::Glyph& CGlyphAtlas::Claim(uint32_t codePoint) {
    int32_t index = m_nUsed;
    if (m_nUsed < kGlyphs) {
        ++m_nUsed;
    } else {
        index = m_nOldest;
        Detach(index);
        const Glyph& old = m_Glyphs[static_cast<size_t>(index)];
        if (old.linked) {
            int32_t* link = &m_Buckets[old.codePoint % kBuckets];
            while (*link != index) {
                link = &m_Glyphs[static_cast<size_t>(*link)].next;
            }
            *link = old.next;
        }
    }
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph = Glyph{};
    glyph.codePoint = codePoint;
    glyph.coverage = m_Coverage.data() + m_nCellBytes * static_cast<size_t>(index);
    MakeNewest(index);
    return glyph;
}

void CGlyphAtlas::Keep(Glyph& glyph) {
    int32_t& bucket = m_Buckets[glyph.codePoint % kBuckets];
    glyph.linked = true;
    glyph.next = bucket;
    bucket = IndexOf(glyph);
}

void CGlyphAtlas::GiveUp(Glyph& glyph) {
    const int32_t index = IndexOf(glyph);
    Detach(index);
    MakeOldest(index);
}

void CGlyphAtlas::Detach(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    (glyph.newer >= 0 ? m_Glyphs[static_cast<size_t>(glyph.newer)].older : m_nNewest) = glyph.older;
    (glyph.older >= 0 ? m_Glyphs[static_cast<size_t>(glyph.older)].newer : m_nOldest) = glyph.newer;
    glyph.newer = -1;
    glyph.older = -1;
}

void CGlyphAtlas::MakeNewest(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph.older = m_nNewest;
    glyph.newer = -1;
    if (m_nNewest >= 0) {
        m_Glyphs[static_cast<size_t>(m_nNewest)].newer = index;
    } else {
        m_nOldest = index;
    }
    m_nNewest = index;
}

void CGlyphAtlas::MakeOldest(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph.newer = m_nOldest;
    glyph.older = -1;
    if (m_nOldest >= 0) {
        m_Glyphs[static_cast<size_t>(m_nOldest)].older = index;
    } else {
        m_nNewest = index;
    }
    m_nOldest = index;
}

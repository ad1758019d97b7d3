#include "platform/wndsys/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr uint32_t kFirst = 0x4E00;

const CGlyphAtlas::Glyph& Add(CGlyphAtlas& atlas, uint32_t codePoint) {
    CGlyphAtlas::Glyph& glyph = atlas.Claim(codePoint);
    glyph.advance = static_cast<int16_t>(codePoint & 0x7FFF);
    atlas.Keep(glyph);
    return glyph;
}

// Every cell taken and every glyph used again since, so that no glyph is much older than another:
// the glyphs of the text being laid out must still not give up their cells to its later glyphs.
TEST(GlyphAtlas, AGlyphJustUsedKeepsItsCellWhenEveryGlyphWasUsed) {
    CGlyphAtlas atlas(16);
    for (uint32_t i = 0; i < CGlyphAtlas::kGlyphs; ++i) {
        Add(atlas, kFirst + i);
    }
    for (uint32_t i = 0; i < CGlyphAtlas::kGlyphs; ++i) {
        ASSERT_NE(atlas.Find(kFirst + i), nullptr) << i;
    }
    // A text: the first glyph of the atlas, then new ones up to the longest text.
    const CGlyphAtlas::Glyph* used = atlas.Find(kFirst);
    ASSERT_NE(used, nullptr);
    const uint8_t* cell = atlas.Coverage(*used);
    for (uint32_t i = 0; i < 64; ++i) {
        const CGlyphAtlas::Glyph& added = Add(atlas, kFirst + CGlyphAtlas::kGlyphs + i);
        ASSERT_NE(atlas.Coverage(added), cell) << i;
    }
    const CGlyphAtlas::Glyph* again = atlas.Find(kFirst);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->advance, static_cast<int16_t>(kFirst & 0x7FFF));
}

// A glyph taken from its cell is no longer found, and the others stay found under their own
// character, whichever hash chain they shared with it.
TEST(GlyphAtlas, ATakenGlyphIsGoneAndTheOthersStay) {
    CGlyphAtlas atlas(16);
    for (uint32_t i = 0; i < CGlyphAtlas::kGlyphs; ++i) {
        Add(atlas, kFirst + i);
    }
    // Characters a bucket count apart share a chain with those above.
    constexpr uint32_t kNew = 64;
    for (uint32_t i = 0; i < kNew; ++i) {
        Add(atlas, kFirst + 2 * CGlyphAtlas::kGlyphs + i);
    }
    uint32_t gone = 0;
    for (uint32_t i = 0; i < CGlyphAtlas::kGlyphs; ++i) {
        const CGlyphAtlas::Glyph* glyph = atlas.Find(kFirst + i);
        if (glyph == nullptr) {
            ++gone;
        } else {
            EXPECT_EQ(glyph->advance, static_cast<int16_t>((kFirst + i) & 0x7FFF)) << i;
        }
    }
    EXPECT_EQ(gone, kNew);
    for (uint32_t i = 0; i < kNew; ++i) {
        const uint32_t codePoint = kFirst + 2 * CGlyphAtlas::kGlyphs + i;
        const CGlyphAtlas::Glyph* glyph = atlas.Find(codePoint);
        ASSERT_NE(glyph, nullptr) << i;
        EXPECT_EQ(glyph->advance, static_cast<int16_t>(codePoint & 0x7FFF));
    }
}

// A glyph given up (too large for a cell) leaves its cell to the next claim.
TEST(GlyphAtlas, AGlyphGivenUpIsNotFoundAndItsCellIsTakenNext) {
    CGlyphAtlas atlas(16);
    for (uint32_t i = 0; i < CGlyphAtlas::kGlyphs; ++i) {
        Add(atlas, kFirst + i);
    }
    CGlyphAtlas::Glyph& refused = atlas.Claim(1);
    const uint8_t* cell = atlas.Coverage(refused);
    atlas.GiveUp(refused);
    EXPECT_EQ(atlas.Find(1), nullptr);
    EXPECT_EQ(atlas.Coverage(Add(atlas, 2)), cell);
    EXPECT_NE(atlas.Find(2), nullptr);
}

} // namespace

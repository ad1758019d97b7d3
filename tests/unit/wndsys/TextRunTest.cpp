#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/GbkDecoder.h"
#include "platform/wndsys/GlyphAtlas.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "platform/wndsys/TTFont.h"
#include "platform/wndsys/TextRunCache.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int32_t kSurfaceWidth = 120;
constexpr int32_t kSurfaceHeight = 40;

// Depends on the position alone, so two surfaces start out equal. Neighbouring pixels differ,
// which lets a pixel blended at the wrong place or outside the clip show up. The unsigned product
// wraps and the cast keeps the low bits.
WPixel Background(int32_t x, int32_t y) {
    return static_cast<WPixel>(x * 2654435761u + y * 40503u);
}

void Paint(CSurface& surface) {
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            surface.SetPixel(x, y, Background(x, y));
        }
    }
}

// Blends each glyph in turn, pixel by pixel, with each channel's (s * a + t * (255 - a) + 127) / 255:
// what drawing a text must give.
class BlendingSink final : public IGlyphSink {
public:
    // x and y are the origin of the text; the offsets that come with each glyph are added to them.
    BlendingSink(CSurface& surface, const WRect& clip, int32_t x, int32_t y, WPixel color)
        : m_Surface(surface), m_Clip(clip), m_nX(x), m_nY(y), m_Color(color) {}

    void OnGlyph(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* coverage,
                 int32_t pitch) override {
        for (int32_t gy = 0; gy < height; ++gy) {
            for (int32_t gx = 0; gx < width; ++gx) {
                const int32_t px = m_nX + x + gx;
                const int32_t py = m_nY + y + gy;
                // Right and bottom are outside, so a clip with equal edges lets nothing through.
                // The caller's clip lies within the surface, which makes this the bounds check
                // too.
                if (px < m_Clip.left || px >= m_Clip.right || py < m_Clip.top || py >= m_Clip.bottom) {
                    continue;
                }
                const unsigned a = coverage[gy * pitch + gx];
                const unsigned t = m_Surface.GetPixel(px, py);
                const auto mix = [&](unsigned shift, unsigned mask) {
                    // Adding 127 rounds to the nearest value: s 31 over t 0 at a 128 gives (3968 +
                    // 127) / 255 = 16, where plain division gives 15. Coverage 0 returns t
                    // unchanged and 255 returns s.
                    return ((((m_Color >> shift) & mask) * a + ((t >> shift) & mask) * (255 - a) + 127) / 255)
                           << shift;
                };
                m_Surface.SetPixel(px, py, static_cast<WPixel>(mix(11, 0x1F) | mix(5, 0x3F) | mix(0, 0x1F)));
            }
        }
    }

private:
    CSurface& m_Surface;
    WRect m_Clip;
    int32_t m_nX;
    int32_t m_nY;
    WPixel m_Color;
};

class TextRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_pFont = dynamic_cast<CTTFont*>(wndsys::GetToolkitFont(wndsys::kDefaultFontSize));
        // The cast gives null when the toolkit's font is of another class, and the skip keeps the
        // test body from using that pointer.
        if (m_pFont == nullptr) {
            GTEST_SKIP() << "no font file: texts are drawn with the fallback font";
        }
    }

    // Draws the text through the canvas and glyph by glyph through the formula, and compares every
    // pixel of the surface.
    void ExpectDrawnAsGlyphs(const std::string& text, int32_t x, int32_t y, const WRect* clip, int32_t flags,
                             const char* what) {
        CSurface drawn(kSurfaceWidth, kSurfaceHeight);
        CSurface expected(kSurfaceWidth, kSurfaceHeight);
        Paint(drawn);
        Paint(expected);
        CSurfaceCanvas canvas(drawn);
        canvas.DrawText(m_pFont, text.c_str(), x, y, 0xFFE0, clip, flags);
        WRect area{0, 0, kSurfaceWidth, kSurfaceHeight};
        if (clip != nullptr) {
            // The clip may reach past the surface, and the reference reads and writes pixels
            // without any other check, so it is cut down to the surface here.
            area = WRect{std::max(area.left, clip->left), std::max(area.top, clip->top),
                         std::min(area.right, clip->right), std::min(area.bottom, clip->bottom)};
        }
        // The shadow lies one pixel right and down, in black. It has to be blended first: where
        // the two overlap, the text mixes with the shadow beneath it, and the other order gives
        // other colours.
        if ((flags & kTextShadow) != 0) {
            BlendingSink shadow(expected, area, x + 1, y + 1, 0x0000);
            m_pFont->RenderText(text.c_str(), &shadow);
        }
        BlendingSink sink(expected, area, x, y, 0xFFE0);
        m_pFont->RenderText(text.c_str(), &sink);
        int differing = 0;
        for (int32_t py = 0; py < kSurfaceHeight; ++py) {
            for (int32_t px = 0; px < kSurfaceWidth; ++px) {
                // Counted over all 4800 pixels, so that a wrong text gives one message and not one
                // for each pixel.
                differing += drawn.GetPixel(px, py) != expected.GetPixel(px, py) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << what;
    }

    CTTFont* m_pFont = nullptr;
};

TEST_F(TextRun, DrawsEveryTextAsItsGlyphsWouldAtEveryClip) {
    const std::string team = "Team " + test::Gbk("队伍") + " 12/34";
    // 63 bytes are kept, but these are too wide for one mask; 64 bytes are not kept at all.
    const std::string wide(CTextRunCache::kMaxTextBytes, 'W');
    const std::string longer(CTextRunCache::kMaxTextBytes + 1, 'i');
    // The clips cut a few pixels away from the origin (10, 10), to fall within glyphs and not
    // between texts.
    const WRect leftCut{14, 0, kSurfaceWidth, kSurfaceHeight};
    const WRect rightCut{0, 0, 31, kSurfaceHeight};
    const WRect topCut{0, 15, kSurfaceWidth, kSurfaceHeight};
    const WRect bottomCut{0, 0, kSurfaceWidth, 17};
    // Left and right are both 20, so no pixel is inside and the background must stay untouched.
    const WRect empty{20, 20, 20, 30};
    const struct {
        const char* what;
        // A reference, so the named strings are not copied; a temporary written inside the braces
        // lives as long as the array does.
        const std::string& text;
        int32_t x;
        int32_t y;
        const WRect* clip;
        int32_t flags;
    } cases[] = {
        {"whole", team, 10, 10, nullptr, 0},
        {"shadowed", team, 10, 10, nullptr, kTextShadow},
        {"left clip", team, 10, 10, &leftCut, kTextShadow},
        {"right clip", team, 10, 10, &rightCut, kTextShadow},
        {"top clip", team, 10, 10, &topCut, 0},
        {"bottom clip", team, 10, 10, &bottomCut, 0},
        {"empty clip", team, 10, 10, &empty, kTextShadow},
        {"past the surface's left and top", team, -9, -6, nullptr, kTextShadow},
        {"against the surface's last pixels", team, kSurfaceWidth - 30, kSurfaceHeight - 12, nullptr,
         kTextShadow},
        {"too wide for a mask", wide, 2, 2, &rightCut, kTextShadow},
        {"too long to keep", longer, 2, 2, nullptr, kTextShadow},
        {"nothing to draw", std::string("   "), 2, 2, nullptr, kTextShadow},
    };
    for (const auto& c : cases) {
        // Once laid out fresh and once from what was kept.
        ExpectDrawnAsGlyphs(c.text, c.x, c.y, c.clip, c.flags, c.what);
        ExpectDrawnAsGlyphs(c.text, c.x, c.y, c.clip, c.flags, c.what);
    }
}

TEST_F(TextRun, TextsGivenUpForOthersAreLaidOutAgain) {
    const auto text = [](size_t i) { return "No." + std::to_string(i) + test::Gbk("队"); };
    const int32_t first = m_pFont->GetTextWidth(text(0).c_str());
    // More texts than are kept, twice over, so that each is given up and laid out again.
    for (size_t round = 0; round < 2; ++round) {
        for (size_t i = 0; i < CTextRunCache::kSlots + 40; ++i) {
            const std::string t = text(i);
            // The text is cut after "No.", and the widths of the two parts must add up to the
            // whole. That checks a freshly laid out text without fixed numbers, which would depend
            // on the font file.
            ASSERT_EQ(m_pFont->GetTextWidth(t.c_str()), m_pFont->GetTextWidth(t.substr(0, 3).c_str()) +
                                                            m_pFont->GetTextWidth(t.substr(3).c_str()))
                << t;
        }
    }
    // This text was given up during the rounds, so its width comes from a new layout and must
    // match the one measured at the start.
    EXPECT_EQ(m_pFont->GetTextWidth(text(0).c_str()), first);
    ExpectDrawnAsGlyphs(text(0), 4, 4, nullptr, kTextShadow, "the first text again");
    ExpectDrawnAsGlyphs(text(CTextRunCache::kSlots + 39), 4, 4, nullptr, 0, "the last text");
}

TEST_F(TextRun, GlyphsGivenUpForOthersAreRenderedAgainTheSame) {
    const std::string text = test::Gbk("青竹") + "Wg";
    const auto draw = [&](CSurface& surface) {
        Paint(surface);
        // Glyph by glyph, so that the glyphs themselves are drawn, not a kept text.
        BlendingSink sink(surface, WRect{0, 0, kSurfaceWidth, kSurfaceHeight}, 3, 3, 0xFFE0);
        m_pFont->RenderText(text.c_str(), &sink);
    };
    CSurface before(kSurfaceWidth, kSurfaceHeight);
    // Drawn before the loop below pushes the glyphs out, as the picture to compare with.
    draw(before);
    // More distinct characters than the font keeps glyphs for, each measured once.
    for (unsigned lead = 0xB0; lead <= 0xD6; ++lead) {
        // 39 lead bytes with 94 trail bytes each make 3666 characters.
        for (unsigned trail = 0xA1; trail <= 0xFE; ++trail) {
            const char character[3] = {static_cast<char>(lead), static_cast<char>(trail), '\0'};
            ASSERT_GT(m_pFont->GetTextWidth(character), 0);
        }
    }
    CSurface after(kSurfaceWidth, kSurfaceHeight);
    // The glyphs have to be rendered again for this, and every pixel must come out as before.
    draw(after);
    int differing = 0;
    for (int32_t y = 0; y < kSurfaceHeight; ++y) {
        for (int32_t x = 0; x < kSurfaceWidth; ++x) {
            differing += before.GetPixel(x, y) != after.GetPixel(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
    ExpectDrawnAsGlyphs(text, 4, 4, nullptr, kTextShadow, "the text after its glyphs were given up");
}

TEST_F(TextRun, TheTextUsedLongestAgoGivesUpItsSlot) {
    const auto name = [](size_t i) { return "lru" + std::to_string(i); };
    // As many new texts as there are slots: whatever the font held before is given up first.
    const CTextRunCache::Run* kept = m_pFont->FindRun("lru-kept");
    ASSERT_NE(kept, nullptr);
    // The second text looked up, and so the oldest one once "lru-kept" has been used again.
    const CTextRunCache::Run* first = m_pFont->FindRun(name(1).c_str());
    // Starts at 2 and stops before kSlots: with "lru-kept" and "lru1" that makes exactly kSlots
    // texts, so none of these has been pushed out yet.
    for (size_t i = 2; i < CTextRunCache::kSlots; ++i) {
        m_pFont->FindRun(name(i).c_str());
    }
    // Using "lru-kept" again leaves "lru1" the one used longest ago: the next text takes its slot.
    EXPECT_EQ(m_pFont->FindRun("lru-kept"), kept);
    // The same address shows that the slot was reused in place. From here on the pointer named
    // first describes the newcomer, so a run may be relied on only until its slot is given up.
    EXPECT_EQ(m_pFont->FindRun("lru-newcomer"), first);
    EXPECT_EQ(m_pFont->FindRun("lru-kept"), kept);
    // Draws from the reused slot, to show that nothing of "lru1" is left in it.
    ExpectDrawnAsGlyphs("lru-newcomer", 2, 2, nullptr, kTextShadow, "the text in the slot given up");
}

// A text fills its slot only up to the slot's size; a longer one is not kept at all, and is not
// taken for a kept text it starts with.
TEST(TextRunCache, KeepsTextsUpToTheSlotsSizeAndNoLonger) {
    CTextRunCache cache;
    const std::string full(CTextRunCache::kMaxTextBytes, 'k');
    bool fresh = false;
    const CTextRunCache::Run* kept = cache.Lookup(full.c_str(), fresh);
    ASSERT_NE(kept, nullptr);
    EXPECT_TRUE(fresh);
    EXPECT_EQ(cache.Lookup(full.c_str(), fresh), kept);
    EXPECT_FALSE(fresh) << "found again";
    for (const size_t length :
         {CTextRunCache::kMaxTextBytes + 1, CTextRunCache::kMaxTextBytes + 2, size_t{300}}) {
        const std::string longer(length, 'k');
        EXPECT_EQ(cache.Lookup(longer.c_str(), fresh), nullptr) << length << " bytes";
        EXPECT_FALSE(fresh) << length << " bytes";
    }
    EXPECT_EQ(cache.Lookup(full.c_str(), fresh), kept);
    EXPECT_FALSE(fresh) << "the longer texts took nothing from it";
}

// Hands on where each glyph's coverage lies: the slot the font keeps it in.
class CoverageSink final : public IGlyphSink {
public:
    void OnGlyph(int32_t, int32_t, int32_t, int32_t, const uint8_t* coverage, int32_t) override {
        m_Glyphs.push_back(coverage);
    }
    std::vector<const uint8_t*> m_Glyphs;
};

TEST_F(TextRun, OnlyAGlyphUnusedForAWhileGivesUpItsSlot) {
    // Distinct Chinese characters of GBK, each one glyph: more than the atlas holds.
    std::vector<std::string> characters;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char text[3] = {static_cast<char>(lead), static_cast<char>(trail), '\0'};
            const char* p = text;
            const uint32_t codePoint = wndsys::DecodeGbk(p);
            if (p == text + 2 && codePoint >= 0x4E00 && codePoint <= 0x9FFF) {
                characters.emplace_back(text);
            }
        }
    }
    const auto slotOf = [&](size_t i) -> const uint8_t* {
        CoverageSink sink;
        m_pFont->RenderText(characters[i].c_str(), &sink);
        return sink.m_Glyphs.size() == 1 ? sink.m_Glyphs[0] : nullptr;
    };
    // New characters until one takes a slot that one of them had: that slot's glyph was last
    // used at least kProtected lookups before.
    const size_t kCharacters = characters.size();
    ASSERT_GT(kCharacters, static_cast<size_t>(CGlyphAtlas::kGlyphs) + 4);
    std::vector<const uint8_t*> slots;
    std::vector<size_t> lastUse;
    size_t next = 0;
    const uint8_t* reused = nullptr;
    for (; next < kCharacters && reused == nullptr; ++next) {
        const uint8_t* slot = slotOf(next);
        ASSERT_NE(slot, nullptr) << next;
        const auto found = std::find(slots.begin(), slots.end(), slot);
        if (found != slots.end()) {
            reused = slot;
            EXPECT_GE(next - lastUse[static_cast<size_t>(found - slots.begin())],
                      static_cast<size_t>(CGlyphAtlas::kProtected));
        } else {
            slots.push_back(slot);
            lastUse.push_back(next);
        }
    }
    ASSERT_NE(reused, nullptr) << "the font kept every character";
    // A glyph used again keeps its slot while the next kProtected - 1 lookups, new characters and
    // held ones, take or use others.
    ASSERT_GE(slots.size(), 2u);
    EXPECT_EQ(slotOf(1), slots[1]);
    for (uint32_t i = 1; i < CGlyphAtlas::kProtected; ++i, ++next) {
        if (next % kCharacters == 1) {
            ++next;
        }
        ASSERT_NE(slotOf(next % kCharacters), slots[1]) << i;
    }
    EXPECT_EQ(slotOf(1), slots[1]) << "still kept";
}

} // namespace

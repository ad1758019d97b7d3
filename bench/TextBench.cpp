// Text that is new to the font: every draw a board name not drawn before (so no kept text helps),
// its characters drawn from a pool of 256, 4,096 or 20,000 Chinese characters. The smallest pool
// is held by every glyph cache, the middle one by a cache that covers a page of names with room,
// the largest by none: there most glyphs are rendered again. Side by side with FreeType's glyphs
// in pixman's glyph cache (16,384 glyphs before it trims), composited by
// pixman_composite_glyphs_no_mask (solid source, a8 glyph masks, over r5g6b5), each draw laying
// the text out as ours does: a cache lookup a character and, on a miss, FreeType's rendering.

#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/GbkDecoder.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "platform/wndsys/TTFont.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace bench {
namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr int32_t kFontSize = 12;
constexpr WPixel kColour = 0xFFE0;
// Names of four to seven characters; far more of them than a font keeps texts, so none is kept,
// and enough that the largest pool is drawn from in full.
constexpr size_t kTexts = 32768;

struct Character {
    std::string gbk;
    char32_t codePoint;
};

// Every Chinese character of GBK that the face has, in a fixed shuffled order.
std::vector<Character> Pool(FT_Face face) {
    std::vector<Character> pool;
    for (int lead = 0x81; lead <= 0xFE; ++lead) {
        for (int trail = 0x40; trail <= 0xFE; ++trail) {
            const char bytes[3] = {static_cast<char>(lead), static_cast<char>(trail), '\0'};
            const char* p = bytes;
            const uint32_t codePoint = wndsys::DecodeGbk(p);
            if (p == bytes + 2 && codePoint >= 0x4E00 && codePoint <= 0x9FFF &&
                FT_Get_Char_Index(face, codePoint) != 0) {
                pool.push_back({std::string(bytes, 2), static_cast<char32_t>(codePoint)});
            }
        }
    }
    uint64_t state = 0x9E3779B97F4A7C15u;
    for (size_t i = pool.size(); i > 1; --i) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        std::swap(pool[i - 1], pool[(state >> 33) % i]);
    }
    return pool;
}

struct Texts {
    std::vector<std::string> gbk;
    std::vector<std::u32string> codePoints;
};

// Names whose characters are drawn at random from the first poolSize of the pool.
Texts Names(const std::vector<Character>& pool, size_t poolSize) {
    Texts texts;
    uint64_t state = poolSize;
    const auto next = [&](size_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return static_cast<size_t>((state >> 33) % range);
    };
    for (size_t i = 0; i < kTexts; ++i) {
        std::string gbk;
        std::u32string codePoints;
        const size_t length = 4 + next(4);
        for (size_t c = 0; c < length; ++c) {
            const Character& character = pool[next(poolSize)];
            gbk += character.gbk;
            codePoints += character.codePoint;
        }
        texts.gbk.push_back(std::move(gbk));
        texts.codePoints.push_back(std::move(codePoints));
    }
    return texts;
}

int Stride(int32_t width) {
    return (width + 3) / 4 * 4;
}

// FreeType and pixman as a program using them would lay out and draw a new text: each character
// looked up in pixman's glyph cache and rendered by FreeType when missing, its advance kept beside.
class PeerText {
public:
    explicit PeerText(FT_Face face) : m_Face(face), m_Advances(0x10000, -1) {
        m_nBaseline = static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6);
        m_pCache = pixman_glyph_cache_create();
        m_Glyphs.reserve(64);
    }
    ~PeerText() { pixman_glyph_cache_destroy(m_pCache); }
    PeerText(const PeerText&) = delete;
    PeerText& operator=(const PeerText&) = delete;

    void Draw(pixman_image_t* target, pixman_image_t* colour, const std::u32string& text, int32_t x,
              int32_t y) {
        m_Glyphs.clear();
        int32_t pen = x;
        pixman_glyph_cache_freeze(m_pCache);
        for (const char32_t codePoint : text) {
            void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(codePoint));
            const void* glyph = pixman_glyph_cache_lookup(m_pCache, nullptr, key);
            if (glyph == nullptr || m_Advances[codePoint] < 0) {
                glyph = Render(codePoint, key);
            }
            if (glyph != nullptr) {
                m_Glyphs.push_back(pixman_glyph_t{pen, y + m_nBaseline, glyph});
            }
            pen += m_Advances[codePoint];
        }
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, colour, target, 0, 0, 0, 0, m_pCache,
                                        static_cast<int>(m_Glyphs.size()), m_Glyphs.data());
        pixman_glyph_cache_thaw(m_pCache);
    }

private:
    const void* Render(char32_t codePoint, void* key) {
        FT_Load_Char(m_Face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
        const FT_GlyphSlot slot = m_Face->glyph;
        m_Advances[codePoint] = static_cast<int16_t>((slot->advance.x + 32) >> 6);
        const FT_Bitmap& bitmap = slot->bitmap;
        if (bitmap.width == 0 || bitmap.rows == 0) {
            return nullptr;
        }
        const int stride = Stride(static_cast<int32_t>(bitmap.width));
        pixman_image_t* image = pixman_image_create_bits(PIXMAN_a8, static_cast<int>(bitmap.width),
                                                         static_cast<int>(bitmap.rows), nullptr, stride);
        auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(image));
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width,
                        bits + static_cast<size_t>(row) * static_cast<size_t>(stride));
        }
        const void* glyph =
            pixman_glyph_cache_insert(m_pCache, nullptr, key, -slot->bitmap_left, slot->bitmap_top, image);
        pixman_image_unref(image);
        return glyph;
    }

    FT_Face m_Face;
    std::vector<int16_t> m_Advances;
    int32_t m_nBaseline = 0;
    pixman_glyph_cache_t* m_pCache = nullptr;
    std::vector<pixman_glyph_t> m_Glyphs;
};

// Batches of ours and of the peer's in turn, each batch the next texts of the cycle; the best batch
// of each is the figure. Allocations and instructions are counted for ours only.
void NewText(benchmark::State& state, size_t poolSize) {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unique_ptr<CTTFont> font = CTTFont::Open(kFontPath, kFontSize);
    if (font == nullptr || FT_Init_FreeType(&library) != 0 ||
        FT_New_Face(library, kFontPath, 0, &face) != 0) {
        if (library != nullptr) {
            FT_Done_FreeType(library);
        }
        state.SkipWithError("the font is missing");
        return;
    }
    FT_Set_Pixel_Sizes(face, 0, kFontSize);
    {
        const Texts texts = Names(Pool(face), poolSize);
        CSurface surface(kWidth, kHeight);
        surface.Fill(0x4208);
        CSurfaceCanvas canvas(surface);
        pixman_image_t* image = pixman_image_create_bits(
            PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(surface.GetPixels()), kWidth * 2);
        const pixman_color_t colour{0xFFFF, 0xFFFF, 0, 0xFFFF};
        pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
        PeerText peer(face);
        // A column of names down the surface, as a board page lays them.
        const auto place = [](size_t i) { return static_cast<int32_t>(20 + (i % 32) * 18); };
        size_t ours = 0;
        size_t theirs = 0;
        const auto drawOurs = [&] {
            const size_t i = ours++ % kTexts;
            canvas.DrawText(font.get(), texts.gbk[i].c_str(), 40, place(i), kColour, nullptr, 0);
        };
        const auto drawTheirs = [&] {
            const size_t i = theirs++ % kTexts;
            peer.Draw(image, solid, texts.codePoints[i], 40, place(i));
        };
        // One pass over every text warms both caches as far as they hold the pool.
        for (size_t i = 0; i < kTexts; ++i) {
            drawOurs();
            drawTheirs();
        }
        constexpr int64_t kBatch = 256;
        double bestOurs = std::numeric_limits<double>::max();
        double bestPeer = std::numeric_limits<double>::max();
        size_t allocations = 0;
        for (auto _ : state) {
            const test::AllocationScope scope;
            const Clock::time_point start = Clock::now();
            TAVREL_BENCH_COLLECT();
            for (int64_t i = 0; i < kBatch; ++i) {
                drawOurs();
            }
            TAVREL_BENCH_COLLECT();
            const Clock::time_point middle = Clock::now();
            allocations += scope.Count();
            for (int64_t i = 0; i < kBatch; ++i) {
                drawTheirs();
            }
            const Clock::time_point end = Clock::now();
            const double oursNs = ElapsedNs(start, middle);
            bestOurs = std::min(bestOurs, oursNs / kBatch);
            bestPeer = std::min(bestPeer, ElapsedNs(middle, end) / kBatch);
            state.SetIterationTime(oursNs * 1e-9);
        }
        const std::string label =
            CurrentName() + " iterations=" + std::to_string(state.iterations() * kBatch);
        TAVREL_BENCH_DUMP(label.c_str());
        const double operations = static_cast<double>(state.iterations() * kBatch);
        state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / operations);
        state.counters["ours_ns"] = benchmark::Counter(bestOurs);
        state.counters["pixman_ns"] = benchmark::Counter(bestPeer);
        // Above 1 when ours is faster.
        state.counters["vs_pixman"] = benchmark::Counter(bestPeer / bestOurs);
        pixman_image_unref(solid);
        pixman_image_unref(image);
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}

const bool kRegistered = [] {
    for (const size_t pool : {size_t{256}, size_t{4096}, size_t{20000}}) {
        Register("Text/NewNames/" + std::to_string(pool), [pool](benchmark::State& s) {
            NewText(s, pool);
        })->UseManualTime();
    }
    return true;
}();

} // namespace
} // namespace bench

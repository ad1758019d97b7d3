// The canvas side by side with pixman doing the same work on the same 800 x 600 RGB565 surface:
// fills, blits and text. Each row times batches of our operation and of pixman's in turn and
// keeps the best batch of each, so that both see the same machine; allocations and instructions
// are counted for ours only.

#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "platform/wndsys/TTFont.h"
#include "support/Bytes.h"
#include "toolkit/ICanvas.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <pixman.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace bench {

// Rows are registered during static initialisation, and each one builds its inputs only when the
// benchmark runs it. A row prepares the same picture in the form each library takes, then hands
// SideBySide two callables and a floor. SideBySide picks a batch size from our operation alone,
// times that many runs of each side in turn, and turns the best batches into counters. The
// callables capture the target, images and glyph lists by reference, so these have to stay alive
// in the row's function until SideBySide returns. Because it reports its own times, every row is
// registered with UseManualTime.
constexpr int32_t kX = 37;
constexpr int32_t kY = 41;

namespace {

constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr const char* kFontPath = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
constexpr int32_t kFontSize = 12;
constexpr WPixel kColour = 0x7BEF;

// Widens each 5 or 6-bit channel to 16 bits, then scales it by alpha. For 0x7BEF at alpha 128, red
// is 15 of 31: 15 * 65535 / 31 = 31710, and 31710 * 128 / 255 = 15917. Alpha itself becomes 128 *
// 257 = 32896.
pixman_color_t PeerColour(WPixel colour, unsigned alpha) {
    // Premultiplied, as pixman takes a colour.
    const auto scale = [&](unsigned value, unsigned max) {
        // The widest product is 65535 * 255, which fits 32 bits. Dividing by max before
        // multiplying by alpha keeps it that small.
        return static_cast<uint16_t>(value * 0xFFFFu / max * alpha / 255u);
    };
    return pixman_color_t{scale((colour >> 11) & 0x1F, 0x1F), scale((colour >> 5) & 0x3F, 0x3F),
                          scale(colour & 0x1F, 0x1F), static_cast<uint16_t>(alpha * 0x101u)};
}

// Bytes per row, rounded up to a multiple of 4 because pixman steps through rows in 32-bit words.
// One 16-bit pixel takes 4 bytes, and five 8-bit pixels take 8.
int Stride(int32_t width, int bytesPerPixel) {
    return (width * bytesPerPixel + 3) / 4 * 4;
}

// The surface both draw into.
struct Target {
    // The order of these members matters: the canvas and the pixman image are both initialised
    // from the surface, so it has to be declared first. The pixman image draws straight into the
    // surface's pixels and holds no copy, with rows taken as 1600 bytes apart.
    CSurface surface{kWidth, kHeight};
    CSurfaceCanvas canvas{surface};
    pixman_image_t* image = pixman_image_create_bits(
        PIXMAN_r5g6b5, kWidth, kHeight, reinterpret_cast<uint32_t*>(surface.GetPixels()), kWidth * 2);
    // Blending reads what is already there, so the surface starts in one known colour. Nothing
    // refills it between runs, and later blends land on the results of earlier ones.
    Target() { surface.Fill(0x4208); }
    ~Target() { pixman_image_unref(image); }
    // A copy would release the same pixman image twice and still point at the first object's
    // pixels.
    Target(const Target&) = delete;
    Target& operator=(const Target&) = delete;
};

// An image as both sides hold it: our bitmap, and its pixels and alpha as pixman images.
struct Image {
    // kOpaque has alpha 255 throughout, kBlended has an alpha that changes from pixel to pixel,
    // and kKeyed is a disc of full alpha surrounded by the mask colour.
    enum Kind { kOpaque, kBlended, kKeyed };

    Image(int32_t width, int32_t height, Kind kind)
        : bitmap(width, height),
          pixels(static_cast<size_t>(Stride(width, 2) / 2) * static_cast<size_t>(height)),
          alpha(static_cast<size_t>(Stride(width, 1)) * static_cast<size_t>(height)) {
        // Counted in 16-bit pixels rather than bytes, since it indexes the pixel vector. An image
        // 1 pixel wide has a pitch of 2, and the second element of each row is padding that stays
        // zero.
        const int32_t pitch = Stride(width, 2) / 2;
        const int32_t alphaPitch = Stride(width, 1);
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // A multiplicative pattern that is the same on every run but changes between
                // neighbours. Pixel (1, 0) gets 0x79B1. The arithmetic is unsigned, so it wraps
                // without overflow.
                auto colour = static_cast<WPixel>((x * 2654435761u + y * 40503u) & 0xFFFF);
                uint8_t a = 255;
                if (kind == kBlended) {
                    // Alpha wraps at 256, which mixes transparent, partial and nearly opaque
                    // pixels: (0, 0) has 0, (1, 0) has 7, and (0, 20) has 260 & 0xFF = 4.
                    a = static_cast<uint8_t>((x * 7 + y * 13) & 0xFF);
                } else if (kind == kKeyed &&
                           ((x - width / 2) * (x - width / 2) + (y - height / 2) * (y - height / 2)) * 4 >
                               width * height) {
                    colour = kMaskColor;
                }
                // Outside the keyed kind, a generated colour that happens to equal the mask colour
                // is replaced, so that the mask colour appears only where it means a hole.
                if (colour == kMaskColor && kind != kKeyed) {
                    colour = 0xF81E;
                }
                bitmap.SetPixel(x, y, colour, a);
                pixels[static_cast<size_t>(y * pitch + x)] = colour;
                // The two sides express a hole differently. Our bitmap keeps alpha 255 and relies
                // on the colour with kDrawMasked, while pixman needs alpha 0. Testing the colour
                // instead of the disc also covers a generated pixel inside the disc that equals
                // the mask colour.
                alpha[static_cast<size_t>(y * alphaPitch + x)] =
                    kind == kKeyed && colour == kMaskColor ? 0 : a;
            }
        }
        bitmap.ComputeSpans();
        premultiplied.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                const uint16_t colour = pixels[static_cast<size_t>(y * pitch + x)];
                const unsigned a = alpha[static_cast<size_t>(y * alphaPitch + x)];
                const auto channel = [&](unsigned value, unsigned max) {
                    // Widens to 8 bits, then multiplies by alpha; adding 127 rounds to the nearest
                    // value. Channel 15 of 31 at alpha 128 gives 123, then (123 * 128 + 127) / 255
                    // = 62.
                    return (value * 255u / max * a + 127u) / 255u;
                };
                premultiplied[static_cast<size_t>(y * width + x)] =
                    a << 24 | channel((colour >> 11) & 0x1F, 0x1F) << 16 |
                    channel((colour >> 5) & 0x3F, 0x3F) << 8 | channel(colour & 0x1F, 0x1F);
            }
        }
        // These three images point into the vectors without copying, so the vectors must already
        // have their final size and must not be resized afterwards.
        argb = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied.data(), width * 4);
        source = pixman_image_create_bits(PIXMAN_r5g6b5, width, height,
                                          reinterpret_cast<uint32_t*>(pixels.data()), Stride(width, 2));
        mask = pixman_image_create_bits(PIXMAN_a8, width, height, reinterpret_cast<uint32_t*>(alpha.data()),
                                        Stride(width, 1));
    }
    // The body runs before the members are destroyed, so the pixman images go while the vectors
    // they point into still exist.
    ~Image() {
        pixman_image_unref(source);
        pixman_image_unref(mask);
        pixman_image_unref(argb);
    }
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    CBitmap bitmap;
    std::vector<uint16_t> pixels;
    std::vector<uint8_t> alpha;
    // Pixman's own form of an image with alpha: premultiplied 8-bit channels.
    std::vector<uint32_t> premultiplied;
    pixman_image_t* argb = nullptr;
    pixman_image_t* source = nullptr;
    pixman_image_t* mask = nullptr;
};

// Batches of each operation in turn, and of the floor's two ways: the best batch of each is the
// figure, so that the floor is measured as the operation is.
template <class Ours, class Peer>
void SideBySide(benchmark::State& state, FloorWork floor, Ours&& ours, Peer&& peer) {
    // Untimed runs of both sides, so that first-use costs affect neither the choice of batch size
    // nor the figures.
    for (int i = 0; i < 3; ++i) {
        ours();
        peer();
    }
    // A batch of about 50 us of ours.
    int64_t batch = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (int64_t i = 0; i < batch; ++i) {
            ours();
        }
        // The batch doubles until it lasts long enough to swamp the clock's own cost. At 10 ns a
        // run, 4096 runs take about 41 us and 8192 take about 82 us, so it stops at 8192. The cap
        // of 2^20 ends the search for operations too short to reach the limit.
        if (ElapsedNs(start, Clock::now()) >= 50e3 || batch >= (int64_t{1} << 20)) {
            break;
        }
        batch *= 2;
    }
    double bestOurs = std::numeric_limits<double>::max();
    double bestPeer = std::numeric_limits<double>::max();
    double floorNs = std::numeric_limits<double>::max();
    // Each side's batch starts after one untimed run of its own: the side before it left its own
    // source and the shared target in the caches, which the first run of a batch would otherwise
    // pay for (or, for the side after ours, not pay for).
    const auto time = [&](auto&& step) {
        step();
        const Clock::time_point start = Clock::now();
        for (int64_t i = 0; i < batch; ++i) {
            step();
        }
        // All the ways of doing the floor share this one minimum, so the figure is the fastest way
        // in its best batch.
        floorNs = std::min(floorNs, ElapsedNs(start, Clock::now()) / static_cast<double>(batch));
    };
    size_t allocations = 0;
    for (auto _ : state) {
        // Runs before the allocation scope opens, so what it allocates is not counted.
        ours();
        const test::AllocationScope scope;
        const Clock::time_point start = Clock::now();
        // The macro flips collection instead of setting it, so the two calls must stay paired.
        // Both fall inside the timed span, where their cost is spread over the whole batch.
        TAVREL_BENCH_COLLECT();
        for (int64_t i = 0; i < batch; ++i) {
            ours();
        }
        TAVREL_BENCH_COLLECT();
        const Clock::time_point middle = Clock::now();
        allocations += scope.Count();
        peer();
        const Clock::time_point peerStart = Clock::now();
        for (int64_t i = 0; i < batch; ++i) {
            peer();
        }
        const Clock::time_point end = Clock::now();
        time([&] { floor.Library(); });
        time([&] { floor.Stores(); });
        time([&] { floor.AlignedStores(); });
        // The untimed run for the inlined way. Inlined loops by itself, so it bypasses the helper
        // above, which would put a call around each run.
        floor.Inlined(1);
        const Clock::time_point inlined = Clock::now();
        floor.Inlined(batch);
        floorNs = std::min(floorNs, ElapsedNs(inlined, Clock::now()) / static_cast<double>(batch));
        const double oursNs = ElapsedNs(start, middle);
        bestOurs = std::min(bestOurs, oursNs / static_cast<double>(batch));
        bestPeer = std::min(bestPeer, ElapsedNs(peerStart, end) / static_cast<double>(batch));
        // Only our batch counts as the iteration's time, so our side alone decides how many
        // iterations are run. The library's own time column is therefore per batch; the
        // per-operation figures are in the counters.
        state.SetIterationTime(oursNs * 1e-9);
    }
    // One iteration is a whole batch, so the operation count is the product: 100 iterations of
    // 8192 make 819200.
    const std::string label = CurrentName() + " iterations=" + std::to_string(state.iterations() * batch);
    TAVREL_BENCH_DUMP(label.c_str());
    const double operations = static_cast<double>(state.iterations() * batch);
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / operations);
    state.counters["floor_ns"] = benchmark::Counter(floorNs);
    state.counters["ratio"] = benchmark::Counter(floorNs > 0 ? bestOurs / floorNs : 0);
    state.counters["ours_ns"] = benchmark::Counter(bestOurs);
    state.counters["pixman_ns"] = benchmark::Counter(bestPeer);
    // Above 1 when ours is faster.
    state.counters["vs_pixman"] = benchmark::Counter(bestPeer / bestOurs);
}

// Where a rectangle of that size starts: a little way in, or at the corner when it is as large as
// the surface.
int32_t Start(int32_t offset, int32_t size, int32_t room) {
    // A 760 x 556 rectangle has 40 and 44 pixels to spare and still starts at 37, 41. One of 800 x
    // 600 starts at 0, 0. The size must not exceed the room, or the start turns negative.
    return std::min(offset, room - size);
}

void Fill(benchmark::State& state, int32_t width, int32_t height, unsigned alpha) {
    Target target;
    const int32_t left = Start(kX, width, kWidth);
    const int32_t top = Start(kY, height, kHeight);
    const WRect rect{left, top, left + width, top + height};
    const pixman_color_t colour = PeerColour(kColour, alpha);
    // pixman takes a corner with a width and height, where WRect holds the right and bottom edges.
    const pixman_rectangle16_t box{static_cast<int16_t>(left), static_cast<int16_t>(top),
                                   static_cast<uint16_t>(width), static_cast<uint16_t>(height)};
    // At full alpha pixman can store the colour without reading the target; any other alpha has to
    // blend.
    const pixman_op_t op = alpha == 255 ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    state.SetLabel(alpha == 255 ? "pixman fill SRC solid -> r5g6b5"
                                : "pixman fill OVER premultiplied solid -> r5g6b5");
    // The floor is a plain fill even for the blended rows, so their ratio includes the cost of
    // blending.
    SideBySide(
        state, FloorWork::Fill(width, height),
        [&] { target.canvas.FillRect(rect, kColour, 0, static_cast<int32_t>(alpha)); },
        [&] { pixman_image_fill_rectangles(op, target.image, &colour, 1, &box); });
}

// Which of pixman's ways the peer takes for an image: its r5g6b5 pixels through an a8 mask of our
// alpha, or one premultiplied a8r8g8b8 image.
enum class PeerPath { kMask, kPremultiplied };

void Blit(benchmark::State& state, int32_t width, int32_t height, Image::Kind kind, PeerPath path) {
    Target target;
    Image image(width, height, kind);
    const int32_t flags = kind == Image::kKeyed ? kDrawMasked : 0;
    // An opaque image ignores the path and is copied from its r5g6b5 pixels. The premultiplied
    // form already carries its alpha, so it goes without a mask.
    const bool premultiplied = path == PeerPath::kPremultiplied && kind != Image::kOpaque;
    pixman_image_t* source = premultiplied ? image.argb : image.source;
    pixman_image_t* mask = kind == Image::kOpaque || premultiplied ? nullptr : image.mask;
    const pixman_op_t op = kind == Image::kOpaque ? PIXMAN_OP_SRC : PIXMAN_OP_OVER;
    const int32_t left = Start(kX, width, kWidth);
    const int32_t top = Start(kY, height, kHeight);
    state.SetLabel(kind == Image::kOpaque ? "pixman SRC r5g6b5 -> r5g6b5"
                   : premultiplied        ? "pixman OVER a8r8g8b8 (premultiplied) -> r5g6b5"
                                          : "pixman OVER r5g6b5 through a8 mask -> r5g6b5");
    SideBySide(
        state, FloorWork::CopyRows(width, height),
        [&] { target.canvas.DrawBitmap(&image.bitmap, left, top, width, height, 0, 0, flags); },
        [&] {
            pixman_image_composite32(op, source, mask, target.image, 0, 0, 0, 0, left, top, width, height);
        });
}

// FreeType's glyphs for the same face and size, rendered once into pixman's glyph cache.
class PeerText {
public:
    // If the face cannot be opened, the glyph cache is not created either, so Ready has to be
    // checked before Lay or Draw.
    PeerText() {
        FT_Init_FreeType(&m_Library);
        if (FT_New_Face(m_Library, kFontPath, 0, &m_Face) != 0) {
            m_Face = nullptr;
            return;
        }
        FT_Set_Pixel_Sizes(m_Face, 0, kFontSize);
        // FreeType gives the ascender in 64ths of a pixel, and adding 63 rounds it up: 720 (11.25
        // pixels) becomes 12.
        m_nBaseline = static_cast<int32_t>((m_Face->size->metrics.ascender + 63) >> 6);
        m_pCache = pixman_glyph_cache_create();
    }
    ~PeerText() {
        if (m_pCache != nullptr) {
            pixman_glyph_cache_destroy(m_pCache);
        }
        // The face goes before the library, because closing the library also frees the faces it
        // still owns.
        if (m_Face != nullptr) {
            FT_Done_Face(m_Face);
        }
        FT_Done_FreeType(m_Library);
    }
    PeerText(const PeerText&) = delete;
    PeerText& operator=(const PeerText&) = delete;

    bool Ready() const { return m_Face != nullptr; }

    // The glyphs of the text at the pen position, each rendered and cached when first seen.
    std::vector<pixman_glyph_t> Lay(const std::u32string& text, int32_t x, int32_t y) {
        std::vector<pixman_glyph_t> glyphs;
        int32_t pen = x;
        // pixman accepts inserts only while the cache is frozen, and it evicts nothing until the
        // thaw.
        pixman_glyph_cache_freeze(m_pCache);
        for (const char32_t codePoint : text) {
            void* key = reinterpret_cast<void*>(static_cast<uintptr_t>(codePoint));
            const void* glyph = pixman_glyph_cache_lookup(m_pCache, this, key);
            // Loaded even when the glyph is cached, because the pen needs the advance from the
            // slot, which every load overwrites. Ignoring embedded bitmaps makes FreeType render
            // the outline to 8-bit coverage, which matches PIXMAN_a8.
            FT_Load_Char(m_Face, codePoint, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL);
            const FT_GlyphSlot slot = m_Face->glyph;
            // A space has an empty bitmap: it adds no glyph but still moves the pen.
            if (glyph == nullptr && slot->bitmap.width > 0 && slot->bitmap.rows > 0) {
                const FT_Bitmap& bitmap = slot->bitmap;
                pixman_image_t* image = pixman_image_create_bits(
                    PIXMAN_a8, static_cast<int>(bitmap.width), static_cast<int>(bitmap.rows), nullptr,
                    Stride(static_cast<int32_t>(bitmap.width), 1));
                auto* bits = reinterpret_cast<uint8_t*>(pixman_image_get_data(image));
                for (unsigned row = 0; row < bitmap.rows; ++row) {
                    // Copied row by row, since FreeType's pitch may differ from pixman's 4-byte
                    // row step.
                    std::copy_n(bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, bitmap.width,
                                bits +
                                    static_cast<size_t>(row) *
                                        static_cast<size_t>(Stride(static_cast<int32_t>(bitmap.width), 1)));
                }
                // pixman subtracts this origin from the glyph's position. A left bearing of 1 is
                // passed as -1 and draws one pixel right of the pen; a top of 9 draws nine rows
                // above the baseline.
                glyph = pixman_glyph_cache_insert(m_pCache, this, key, -slot->bitmap_left, slot->bitmap_top,
                                                  image);
                pixman_image_unref(image);
            }
            if (glyph != nullptr) {
                // The y passed in is the top of the line, while glyph positions are on the
                // baseline.
                glyphs.push_back(pixman_glyph_t{pen, y + m_nBaseline, glyph});
            }
            // Rounds the advance from 64ths to the nearest whole pixel: 416 (6.5 pixels) moves the
            // pen by 7.
            pen += static_cast<int32_t>((slot->advance.x + 32) >> 6);
        }
        pixman_glyph_cache_thaw(m_pCache);
        return glyphs;
    }

    // Composites each glyph directly onto the target. The list must come from Lay on the same
    // object, since its glyphs belong to this cache.
    void Draw(pixman_image_t* target, pixman_image_t* colour, const std::vector<pixman_glyph_t>& glyphs) {
        pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, colour, target, 0, 0, 0, 0, m_pCache,
                                        static_cast<int>(glyphs.size()), glyphs.data());
    }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    int32_t m_nBaseline = 0;
    pixman_glyph_cache_t* m_pCache = nullptr;
};

void Text(benchmark::State& state, bool shadow) {
    Target target;
    std::unique_ptr<CTTFont> font = CTTFont::Open(kFontPath, kFontSize);
    PeerText peer;
    if (font == nullptr || !peer.Ready()) {
        state.SkipWithError("the font is missing");
        return;
    }
    // A line of the board: a name, a level and a count.
    const std::string utf8 = "青竹剑客 Lv.45 (3/5)";
    const std::string gbk = test::Gbk(utf8);
    // The same text as the string above, in the form the peer takes; the two must be changed
    // together or the sides draw different lines.
    const std::u32string codePoints = U"青竹剑客 Lv.45 (3/5)";
    // The peer's layout is done once, before any timing, so its timed work is compositing alone.
    // Our side is handed the string on every run.
    const std::vector<pixman_glyph_t> glyphs = peer.Lay(codePoints, kX, kY);
    // Positions are stored in the list, so a shadow one pixel right and down needs a list of its
    // own. It is drawn first so that the text lies over it.
    const std::vector<pixman_glyph_t> shadowGlyphs = peer.Lay(codePoints, kX + 1, kY + 1);
    const pixman_color_t colour = PeerColour(0xFFE0, 255);
    const pixman_color_t black = PeerColour(0, 255);
    pixman_image_t* solid = pixman_image_create_solid_fill(&colour);
    pixman_image_t* dark = pixman_image_create_solid_fill(&black);
    const int32_t width = font->GetTextWidth(gbk.c_str());
    state.SetLabel("pixman OVER solid through cached a8 glyphs -> r5g6b5");
    SideBySide(
        state, FloorWork::Fill(width, font->GetHeight()),
        [&] {
            target.canvas.DrawText(font.get(), gbk.c_str(), kX, kY, 0xFFE0, nullptr,
                                   shadow ? kTextShadow : 0);
        },
        [&] {
            if (shadow) {
                peer.Draw(target.image, dark, shadowGlyphs);
            }
            peer.Draw(target.image, solid, glyphs);
        });
    // Released only after SideBySide has returned, because the peer's callable draws with both.
    pixman_image_unref(solid);
    pixman_image_unref(dark);
}

struct Size {
    int32_t width;
    int32_t height;
};

// Builds names such as Pixman/OpaqueFill/64x16.
std::string Named(const char* kind, Size size) {
    return std::string("Pixman/") + kind + "/" + std::to_string(size.width) + "x" +
           std::to_string(size.height);
}

// The value only gives the lambda something to initialise; the registering is its side effect,
// done before main starts.
const bool kRegistered = [] {
    // A status bar's pieces, an icon, a window's panel, the play window's inner area, the whole
    // surface.
    const Size fills[] = {{1, 8}, {4, 8}, {64, 16}, {256, 256}, {760, 556}, {800, 600}};
    const Size blits[] = {{1, 8}, {4, 8}, {16, 16}, {64, 64}, {256, 256}};
    const Size largeBlits[] = {{760, 556}, {800, 600}};
    for (const Size size : fills) {
        // The size is captured by value because the benchmark runs long after this loop has ended.
        Register(Named("OpaqueFill", size), [size](benchmark::State& s) {
            Fill(s, size.width, size.height, 255);
        })->UseManualTime();
        Register(Named("AlphaFill", size), [size](benchmark::State& s) {
            Fill(s, size.width, size.height, 128);
        })->UseManualTime();
    }
    for (const Size size : blits) {
        Register(Named("OpaqueBlit", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kOpaque, PeerPath::kMask);
        })->UseManualTime();
        Register(Named("AlphaBlit", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kBlended, PeerPath::kMask);
        })->UseManualTime();
        Register(Named("AlphaBlitPremultiplied", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kBlended, PeerPath::kPremultiplied);
        })->UseManualTime();
        Register(Named("MaskedBlit", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kKeyed, PeerPath::kMask);
        })->UseManualTime();
        Register(Named("MaskedBlitPremultiplied", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kKeyed, PeerPath::kPremultiplied);
        })->UseManualTime();
    }
    // The two largest sizes are blitted only as opaque images.
    for (const Size size : largeBlits) {
        Register(Named("OpaqueBlit", size), [size](benchmark::State& s) {
            Blit(s, size.width, size.height, Image::kOpaque, PeerPath::kMask);
        })->UseManualTime();
    }
    Register("Pixman/Text", [](benchmark::State& s) { Text(s, false); })->UseManualTime();
    Register("Pixman/ShadowedText", [](benchmark::State& s) { Text(s, true); })->UseManualTime();
    return true;
}();

} // namespace
} // namespace bench

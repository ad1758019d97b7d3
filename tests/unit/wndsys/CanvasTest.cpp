/*
 * Paints small surfaces in memory through the canvas and reads the pixels back, for fills, bitmaps
 * and text. Most checks start from a surface of one colour, then count the pixels that differ from
 * it and take the box around them, so a stray pixel is found as well as a missing one. Blended
 * colours are compared with exact values from the rounding formula, not with a tolerance. The last
 * test runs the same kinds of drawing under an allocation counter.
 */
#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/FallbackFont.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr WPixel kWhite = 0xFFFF;
constexpr WPixel kBlue = 0x001F;
constexpr WPixel kRed = 0xF800;

// The channels must already be in range, 0 to 31 for red and blue and 0 to 63 for green: nothing
// is masked, so a larger value would run into the next channel.
WPixel Rgb565(unsigned r, unsigned g, unsigned b) {
    return static_cast<WPixel>((r << 11) | (g << 5) | b);
}

// Counts the pixels of the surface that differ from the background, and the box they lie in.
struct Painted {
    int count = 0;
    // Starts inside out and far beyond the surfaces used here, so the first differing pixel sets
    // all four sides. With a count of 0 the box stays that way and means nothing.
    WRect box{1 << 20, 1 << 20, -(1 << 20), -(1 << 20)};
};

// Works only against an even background: a pixel painted in the background's own colour is not
// counted.
Painted PaintedPixels(const CSurface& surface, WPixel background) {
    Painted painted;
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            if (surface.GetPixel(x, y) != background) {
                ++painted.count;
                painted.box.left = std::min(painted.box.left, x);
                painted.box.top = std::min(painted.box.top, y);
                // The right and bottom sides are exclusive, as in the rectangles the canvas takes:
                // a single pixel at column 3 gives left 3 and right 4.
                painted.box.right = std::max(painted.box.right, x + 1);
                painted.box.bottom = std::max(painted.box.bottom, y + 1);
            }
        }
    }
    return painted;
}

TEST(Surface, IgnoresPixelsOutside) {
    CSurface surface(4, 3);
    surface.Fill(kBlue);
    surface.SetPixel(-1, 0, kRed);
    // One past the right edge. Rows follow one another in memory, so an unchecked write here would
    // colour the first pixel of row 1 and raise the count below.
    surface.SetPixel(4, 0, kRed);
    surface.SetPixel(0, 3, kRed);
    surface.SetPixel(3, 2, kRed);
    EXPECT_EQ(PaintedPixels(surface, kBlue).count, 1);
    EXPECT_EQ(surface.GetPixel(3, 2), kRed);
    // Reading outside gives 0, which differs from both the fill and the red pixel, so the value
    // cannot have come from a neighbour.
    EXPECT_EQ(surface.GetPixel(4, 2), 0);
    EXPECT_EQ(surface.GetPixel(0, -1), 0);
    EXPECT_EQ(surface.GetPixels()[2 * 4 + 3], kRed) << "rows are the surface's width apart";
}

TEST(CanvasFillRect, FillsBlendsAndClips) {
    struct Case {
        const char* label;
        WRect rect;
        int32_t alpha;
        WPoint probe;
        WPixel atProbe;
        int painted;
    };
    // White over blue at alpha 128: red and green rise to about half, blue stays full.
    const WPixel half = Rgb565((31 * 128 + 127) / 255, (63 * 128 + 127) / 255, 31);
    // The counts follow from exclusive right and bottom sides: 1,1 to 3,3 is four pixels, and
    // -5,-5 to 2,1 keeps only columns 0 and 1 of row 0.
    const Case cases[] = {
        {"opaque", {1, 1, 3, 3}, 255, {2, 2}, kWhite, 4},
        {"clipped to the surface", {-5, -5, 2, 1}, 255, {1, 0}, kWhite, 2},
        {"half", {0, 0, 8, 6}, 128, {7, 5}, half, 48},
        {"alpha above 255 is opaque", {0, 0, 1, 1}, 1000, {0, 0}, kWhite, 1},
        {"alpha 0 leaves it", {0, 0, 8, 6}, 0, {3, 3}, kBlue, 0},
        {"negative alpha leaves it", {0, 0, 8, 6}, -3, {3, 3}, kBlue, 0},
        {"empty", {2, 2, 2, 5}, 255, {2, 2}, kBlue, 0},
        {"inverted", {5, 5, 2, 2}, 255, {3, 3}, kBlue, 0},
        {"outside", {8, 0, 12, 6}, 255, {7, 0}, kBlue, 0},
    };
    for (const Case& c : cases) {
        // A fresh surface for each case, so the count holds only what that case painted.
        CSurface surface(8, 6);
        surface.Fill(kBlue);
        CSurfaceCanvas canvas(surface);
        canvas.FillRect(c.rect, kWhite, 0, c.alpha);
        EXPECT_EQ(PaintedPixels(surface, kBlue).count, c.painted) << c.label;
        EXPECT_EQ(surface.GetPixel(c.probe.x, c.probe.y), c.atProbe) << c.label;
    }
}

TEST(CanvasFillRect, BlendsEachChannel) {
    CSurface surface(1, 1);
    // Red rises while green falls, so a carry or borrow between channels would show. With alpha
    // 51, red is 1708 / 255 = 6, green 12979 / 255 = 50 and blue 3187 / 255 = 12.
    surface.Fill(Rgb565(0, 63, 10));
    CSurfaceCanvas canvas(surface);
    canvas.FillRect({0, 0, 1, 1}, Rgb565(31, 0, 20), 0, 51);
    // A fifth of the way: red 0 -> 31, green 63 -> 0, blue 10 -> 20.
    EXPECT_EQ(surface.GetPixel(0, 0), Rgb565(6, 50, 12));
}

// Rows are mixed many pixels a step, the last few apart: every alpha, at row widths that end on a
// step and between steps, gives what each channel's (s * a + t * (255 - a) + 127) / 255 gives.
TEST(CanvasDrawBitmap, MixesEveryAlphaExactlyAtEveryRowWidth) {
    constexpr int32_t kWidth = 256;
    const auto targetAt = [](int32_t x, int32_t y) {
        return static_cast<WPixel>(x * 2654435761u + y * 40503u);
    };
    const auto sourceAt = [](int32_t x, int32_t y) {
        // Every seventh column, from 3 on, has the mask colour. The check below compares the
        // colour itself, so a computed colour that happened to equal it would be handled the same
        // way.
        return x % 7 == 3 ? kMaskColor : static_cast<WPixel>(x * 97u + y * 31337u);
    };
    const auto mix = [](unsigned t, unsigned s, unsigned a, unsigned shift, unsigned mask) {
        return ((((s >> shift) & mask) * a + ((t >> shift) & mask) * (255 - a) + 127) / 255) << shift;
    };
    CBitmap bitmap(kWidth, 2);
    for (int32_t y = 0; y < 2; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // 256 columns hold each alpha once, rising in row 0 and falling in row 1. Narrow draws
            // thus meet both ends of the range: at width 1 the rows have alpha 0 and 255.
            bitmap.SetPixel(x, y, sourceAt(x, y), static_cast<uint8_t>(y == 0 ? x : 255 - x));
        }
    }
    for (const int32_t width : {256, 37, 16, 15, 12, 9, 8, 7, 1}) {
        for (const bool masked : {false, true}) {
            CSurface surface(kWidth, 2);
            for (int32_t y = 0; y < 2; ++y) {
                for (int32_t x = 0; x < kWidth; ++x) {
                    surface.SetPixel(x, y, targetAt(x, y));
                }
            }
            CSurfaceCanvas canvas(surface);
            canvas.DrawBitmap(&bitmap, 0, 0, width, 2, 0, 0, masked ? kDrawMasked : 0);
            for (int32_t y = 0; y < 2; ++y) {
                for (int32_t x = 0; x < kWidth; ++x) {
                    const unsigned t = targetAt(x, y);
                    const unsigned s = sourceAt(x, y);
                    const unsigned a = y == 0 ? x : 255 - x;
                    WPixel expected = static_cast<WPixel>(t);
                    // Columns from width on are checked too and must keep the target, which
                    // catches a last step that writes past the row's end.
                    if (x < width && !(masked && s == kMaskColor)) {
                        expected = static_cast<WPixel>(mix(t, s, a, 11, 0x1F) | mix(t, s, a, 5, 0x3F) |
                                                       mix(t, s, a, 0, 0x1F));
                    }
                    ASSERT_EQ(surface.GetPixel(x, y), expected)
                        << "x=" << x << " y=" << y << " width=" << width << " masked=" << masked;
                }
            }
        }
    }
}

TEST(CanvasDrawText, DrawsShadowThenTextWithinTheClip) {
    CFallbackFont font;
    CSurface surface(40, 30);
    surface.Fill(kBlue);
    CSurfaceCanvas canvas(surface);
    // The fallback draws "A" as an outlined 5x10 box one row below the top.
    canvas.DrawText(&font, "A", 10, 5, kWhite, nullptr, kTextShadow);
    EXPECT_EQ(surface.GetPixel(10, 6), kWhite) << "top-left of the box";
    EXPECT_EQ(surface.GetPixel(14, 15), kWhite) << "bottom-right of the box";
    EXPECT_EQ(surface.GetPixel(12, 10), kBlue) << "inside the outline";
    EXPECT_EQ(surface.GetPixel(15, 10), 0x0000) << "the shadow's right edge";
    EXPECT_EQ(surface.GetPixel(12, 16), 0x0000) << "the shadow's bottom edge";
    EXPECT_EQ(surface.GetPixel(11, 7), 0x0000) << "the shadow's edge through the text's inside";
    // The shadow is the same box one pixel right and down. The text covers columns 10 to 14 and
    // rows 6 to 15, so together they end at column 15 and row 16, one less than the exclusive
    // sides expected here.
    const Painted painted = PaintedPixels(surface, kBlue);
    EXPECT_EQ(painted.box.left, 10);
    EXPECT_EQ(painted.box.top, 6);
    EXPECT_EQ(painted.box.right, 16);
    EXPECT_EQ(painted.box.bottom, 17);

    // Clears the earlier text and its shadow, which would otherwise count in the next box.
    surface.Fill(kBlue);
    // Only columns 10 and 11 of the letter lie left of 12, so the box is cut there and its right
    // edge is not drawn.
    const WRect clip{0, 0, 12, 30};
    canvas.DrawText(&font, "A", 10, 5, kWhite, &clip, 0);
    EXPECT_EQ(PaintedPixels(surface, kBlue).box.right, 12);
    EXPECT_EQ(surface.GetPixel(11, 6), kWhite);

    surface.Fill(kBlue);
    // The letters' boxes begin at row -2, so their top edges are lost, but their sides run down
    // through row 0 and are painted from there.
    canvas.DrawText(&font, "AAAAAAAAAA", -7, -3, kWhite, nullptr, 0);
    const Painted cut = PaintedPixels(surface, kBlue);
    EXPECT_EQ(cut.box.left, 0) << "the box cut at the surface's edge";
    EXPECT_EQ(cut.box.top, 0);
}

TEST(CanvasDrawText, NullFontOrTextDrawsNothing) {
    CFallbackFont font;
    CSurface surface(20, 20);
    CSurfaceCanvas canvas(surface);
    canvas.DrawText(nullptr, "A", 0, 0, kWhite, nullptr, kTextShadow);
    canvas.DrawText(&font, nullptr, 0, 0, kWhite, nullptr, kTextShadow);
    // Left equals right, so the clip has no columns and even a valid font and text leave the
    // surface as it was.
    const WRect empty{5, 5, 5, 20};
    canvas.DrawText(&font, "A", 0, 0, kWhite, &empty, kTextShadow);
    EXPECT_EQ(PaintedPixels(surface, 0).count, 0);
}

TEST(Canvas, PaintingAllocatesNothing) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    CFallbackFont font;
    CBitmap bitmap(4, 4);
    bitmap.SetPixel(1, 1, kRed, 200);
    CSurface surface(64, 32);
    CSurfaceCanvas canvas(surface);
    const WRect clip{2, 2, 60, 30};
    // Counting starts only after the font, bitmap, surface and canvas exist: what they allocate
    // when built is not part of painting.
    test::AllocationScope scope;
    canvas.FillRect({0, 0, 64, 32}, kBlue, 0, 255);
    canvas.FillRect({3, 3, 40, 20}, kWhite, 0, 100);
    canvas.DrawText(&font, "Team", 4, 4, kWhite, &clip, kTextShadow);
    canvas.DrawBitmap(&bitmap, 20, 20, 4, 4, 0, 0, kDrawMasked);
    EXPECT_EQ(scope.Count(), 0u);
    // Shows that the draws really painted, as a count of 0 allocations would also come from doing
    // nothing. The first fill makes the whole surface blue, so blue is the background to compare
    // with.
    EXPECT_NE(PaintedPixels(surface, kBlue).count, 0);
}

} // namespace

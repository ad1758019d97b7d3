/*
 * Draws small bitmaps onto a surface through the canvas and reads the surface back pixel by pixel,
 * to pin down blending, masking, clipping and the views that GetSubBitmap gives. A view shares its
 * parent's pixels and belongs to the parent, so a change made through either one shows in both.
 * ComputeSpans records runs of pixels for faster drawing; a bitmap with runs has to paint exactly
 * what one without them paints, also when pixels change after the call.
 */
#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Colours are 5 bits red, 6 green and 5 blue. This one is red 16, green 32, blue 16, about half of
// each channel.
constexpr WPixel kGrey = 0x8410;
constexpr WPixel kRed = 0xF800;
constexpr WPixel kGreen = 0x07E0;
constexpr WPixel kWhite = 0xFFFF;

// A bitmap whose pixel (x, y) is colour x * 16 + y, opaque, so that any pixel shows where it came from.
std::unique_ptr<CBitmap> NumberedBitmap(int32_t width, int32_t height) {
    auto bitmap = std::make_unique<CBitmap>(width, height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            // The colours stay distinct as long as the height is at most 16; the largest image
            // here, 6 by 5, ends at 5 * 16 + 4 = 84. None of them equals kGreen, so painted pixels
            // can be told from a green background.
            bitmap->SetPixel(x, y, static_cast<uint16_t>(x * 16 + y), 255);
        }
    }
    return bitmap;
}

TEST(CanvasDrawBitmap, BlendsByAlphaAndLeavesOutTheMask) {
    CBitmap bitmap(4, 1);
    bitmap.SetPixel(0, 0, kRed, 255);
    bitmap.SetPixel(1, 0, kRed, 0);
    bitmap.SetPixel(2, 0, kWhite, 128);
    bitmap.SetPixel(3, 0, kMaskColor, 255);
    // White over grey (16, 32, 16) at alpha 128.
    const auto half =
        static_cast<WPixel>((((31 * 128 + 16 * 127 + 127) / 255) << 11) |
                            (((63 * 128 + 32 * 127 + 127) / 255) << 5) | ((31 * 128 + 16 * 127 + 127) / 255));
    struct Case {
        int32_t flags;
        WPixel last;
    };
    // Without the flag the mask colour is painted like any other opaque pixel; with kDrawMasked
    // the grey below stays, although the pixel's alpha is 255.
    for (const Case c : {Case{0, kMaskColor}, Case{kDrawMasked, kGrey}}) {
        CSurface surface(4, 1);
        surface.Fill(kGrey);
        CSurfaceCanvas canvas(surface);
        bitmap.Draw(&canvas, 0, 0, 4, 1, 0, 0, c.flags);
        EXPECT_EQ(surface.GetPixel(0, 0), kRed) << c.flags;
        EXPECT_EQ(surface.GetPixel(1, 0), kGrey) << c.flags;
        EXPECT_EQ(surface.GetPixel(2, 0), half) << c.flags;
        EXPECT_EQ(surface.GetPixel(3, 0), c.last) << c.flags;
    }
}

TEST(CanvasDrawBitmap, CopiesTheSourceRectangleClampedToBitmapAndSurface) {
    const auto bitmap = NumberedBitmap(4, 4);
    struct Case {
        const char* label;
        int32_t x, y, width, height, sx, sy;
        // The first drawn pixel, where it lands and where it came from, and how many were drawn.
        int32_t targetX, targetY, sourceX, sourceY, drawn;
    };
    // Cutting the source moves the target along with it. For "negative source" one column and two
    // rows fall before the bitmap, so drawing starts at (5 + 1, 5 + 2) = (6, 7) from source (0,
    // 0), and 2 by 1 pixels remain of the 3 by 3. For "cut by the surface" the three columns and
    // one row outside are skipped, so (0, 0) shows source (3, 1), and 1 by 3 pixels remain.
    const Case cases[] = {
        {"source offset", 2, 3, 2, 2, 1, 2, 2, 3, 1, 2, 4},
        {"wider than the bitmap", 0, 0, 10, 1, 2, 0, 0, 0, 2, 0, 2},
        {"negative source", 5, 5, 3, 3, -1, -2, 6, 7, 0, 0, 2},
        {"cut by the surface", -3, -1, 4, 4, 0, 0, 0, 0, 3, 1, 3},
        {"source beyond the bitmap", 0, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0},
        {"no size", 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CSurface surface(10, 10);
        surface.Fill(kGreen);
        CSurfaceCanvas canvas(surface);
        canvas.DrawBitmap(bitmap.get(), c.x, c.y, c.width, c.height, c.sx, c.sy, 0);
        int drawn = 0;
        for (int32_t y = 0; y < 10; ++y) {
            for (int32_t x = 0; x < 10; ++x) {
                drawn += surface.GetPixel(x, y) != kGreen ? 1 : 0;
            }
        }
        EXPECT_EQ(drawn, c.drawn) << c.label;
        // With nothing drawn there is no first pixel to compare, so the target and source fields
        // are not read.
        if (c.drawn > 0) {
            EXPECT_EQ(surface.GetPixel(c.targetX, c.targetY), bitmap->GetPixel(c.sourceX, c.sourceY))
                << c.label;
        }
    }
}

TEST(CanvasDrawBitmap, NullBitmapDrawsNothing) {
    CSurface surface(2, 2);
    surface.Fill(kGreen);
    CSurfaceCanvas canvas(surface);
    canvas.DrawBitmap(nullptr, 0, 0, 2, 2, 0, 0, 0);
    EXPECT_EQ(surface.GetPixel(0, 0), kGreen);
}

TEST(SubBitmap, ViewsItsParentsPixels) {
    const auto bitmap = NumberedBitmap(6, 5);
    // The view's (x, y) is the parent's (x + 2, y + 1), so its last pixel (2, 1) is the parent's
    // (4, 2).
    IBitmap* sub = bitmap->GetSubBitmap(2, 1, 3, 2);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetWidth(), 3);
    EXPECT_EQ(sub->GetHeight(), 2);
    EXPECT_EQ(sub->GetPixel(0, 0), bitmap->GetPixel(2, 1));
    EXPECT_EQ(sub->GetPixel(2, 1), bitmap->GetPixel(4, 2));
    // In the parent this would be (5, 1), colour 81, so a 0 shows that the view checks against its
    // own width and not the parent's.
    EXPECT_EQ(sub->GetPixel(3, 0), 0) << "beyond the view, though within the parent";
    EXPECT_EQ(sub->GetAlpha(0, 2), 0);
    EXPECT_EQ(sub->GetAlpha(-1, 0), 0);

    bitmap->SetPixel(3, 2, kRed, 77);
    EXPECT_EQ(sub->GetPixel(1, 1), kRed) << "shares the parent's pixels";
    EXPECT_EQ(sub->GetAlpha(1, 1), 77);

    // Offsets add up through nested views: (1, 1) within a view at (2, 1) is the parent's (3, 2),
    // the pixel just made red.
    IBitmap* inner = sub->GetSubBitmap(1, 1, 2, 1);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetPixel(0, 0), kRed);

    CSurface surface(3, 2);
    CSurfaceCanvas canvas(surface);
    sub->Draw(&canvas, 0, 0, 3, 2, 0, 0, 0);
    EXPECT_EQ(surface.GetPixel(0, 0), bitmap->GetPixel(2, 1));
    EXPECT_EQ(surface.GetPixel(2, 1), bitmap->GetPixel(4, 2));
}

TEST(SubBitmap, RefusesRectanglesOutsideAndGivesEmptyOnesNoPixels) {
    const auto bitmap = NumberedBitmap(6, 5);
    struct Case {
        int32_t x, y, width, height;
    };
    // A rectangle has to lie wholly within 6 by 5, with no negative position or size: {5, 0, 2, 1}
    // fails because 5 + 2 is 7. An empty one is held to the same limits, so {7, 0, 0, 1} is
    // refused for starting past the right edge.
    const Case refused[] = {{0, 0, -1, 1}, {0, 0, 1, -1}, {-1, 0, 2, 2}, {0, -1, 2, 2}, {5, 0, 2, 1},
                            {0, 4, 1, 2},  {0, 0, 7, 5},  {6, 0, 1, 1},  {7, 0, 0, 1}};
    for (const Case& c : refused) {
        EXPECT_EQ(bitmap->GetSubBitmap(c.x, c.y, c.width, c.height), nullptr)
            << c.x << "," << c.y << " " << c.width << "x" << c.height;
    }
    EXPECT_NE(bitmap->GetSubBitmap(0, 0, 6, 5), nullptr);
    EXPECT_NE(bitmap->GetSubBitmap(5, 4, 1, 1), nullptr);
    // Empty rectangles may lie on the far edges, even at the corner (6, 5). The one at (2, 1) has
    // an opaque parent pixel at its origin and still has to report alpha 0.
    for (const Case& c : {Case{2, 1, 0, 3}, Case{6, 5, 0, 0}, Case{1, 5, 2, 0}}) {
        IBitmap* empty = bitmap->GetSubBitmap(c.x, c.y, c.width, c.height);
        ASSERT_NE(empty, nullptr) << c.x << "," << c.y << " " << c.width << "x" << c.height;
        EXPECT_EQ(empty->GetWidth(), c.width);
        EXPECT_EQ(empty->GetHeight(), c.height);
        EXPECT_EQ(empty->GetAlpha(0, 0), 0) << "an empty image has no pixel to show";
    }
}

TEST(SubBitmap, EveryCallGivesAChildThatGoesWithTheParent) {
    // Deleting the parent deletes every child; the leak checker of the sanitizer build sees any
    // child left behind.
    auto bitmap = NumberedBitmap(4, 4);
    IBitmap* first = bitmap->GetSubBitmap(0, 0, 2, 2);
    IBitmap* second = bitmap->GetSubBitmap(0, 0, 2, 2);
    ASSERT_NE(first, nullptr);
    // The same rectangle gives a new object on each call; views are not looked up and reused.
    EXPECT_NE(first, second);
    EXPECT_NE(first->GetSubBitmap(1, 1, 1, 1), nullptr);
    // From here on first and second point to deleted objects, and the view made from first is gone
    // as well. Callers never delete a view themselves.
    bitmap.reset();
}

// Pixel x of a row of mixed runs: long clear, opaque and mask-colour stretches, short ones between
// blended pixels, and a row that changes from one pixel to the next.
void SetMixedRuns(CBitmap& bitmap) {
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
        for (int32_t x = 0; x < bitmap.GetWidth(); ++x) {
            // Bands are 20 pixels wide, repeat every 100 and move 5 pixels left with each row:
            // band 0 covers x 0 to 19 in row 0 but 0 to 14 in row 1. Band 0 is clear, 1 opaque, 2
            // blended with mask colour at every fifth pixel, 3 opaque mask colour and 4 blended.
            const int32_t band = (x + 5 * y) / 20 % 5;
            uint8_t alpha = band == 0 ? 0 : (band == 1 || band == 3 ? 255 : static_cast<uint8_t>(x * 7 + y));
            WPixel color = static_cast<WPixel>(x * 97u + y * 31337u);
            if (band == 3 || (band == 2 && x % 5 == 0)) {
                color = kMaskColor;
            }
            // Row 3 cycles through alpha 0, 255 and 99, so no run there is longer than one pixel.
            // The colours still follow the bands.
            if (y == 3) {
                alpha = static_cast<uint8_t>(x % 3 == 0 ? 0 : (x % 3 == 1 ? 255 : 99));
            }
            bitmap.SetPixel(x, y, color, alpha);
        }
    }
}

TEST(CanvasDrawBitmap, KeptRunsDrawWhatBlendingEveryPixelDraws) {
    constexpr int32_t kWidth = 130;
    constexpr int32_t kHeight = 6;
    CBitmap plain(kWidth, kHeight);
    CBitmap kept(kWidth, kHeight);
    SetMixedRuns(plain);
    SetMixedRuns(kept);
    // Only this bitmap gets runs. Both hold the same pixels, so any difference in the output comes
    // from drawing by runs.
    kept.ComputeSpans();
    IBitmap* plainPart = plain.GetSubBitmap(7, 1, 100, 4);
    IBitmap* keptPart = kept.GetSubBitmap(7, 1, 100, 4);
    // In the second case the source starts at column 19 of row 1, inside the opaque run from 15 to
    // 34. In the third, 13 columns are cut, so drawing starts at source column 5 + 13 = 18. The
    // last one reads the parent's columns 48 to 80 in rows 3 and 4, so it meets the row that
    // changes at each pixel.
    const struct {
        IBitmap* plain;
        IBitmap* kept;
        int32_t x, y, width, height, sx, sy;
    } cases[] = {
        {&plain, &kept, 0, 0, kWidth, kHeight, 0, 0},
        {&plain, &kept, 3, 1, 61, 4, 19, 1},       // starts and ends inside runs
        {&plain, &kept, -13, 2, 90, 3, 5, 0},      // cut by the surface's left edge
        {&plain, &kept, 100, 0, kWidth, 6, 0, 0},  // and by its right edge
        {plainPart, keptPart, 2, 2, 100, 4, 0, 0}, // a part reads its parent's runs
        {plainPart, keptPart, 5, 0, 33, 2, 41, 2},
    };
    for (const auto& c : cases) {
        for (const int32_t flags : {0, static_cast<int32_t>(kDrawMasked)}) {
            CSurface expected(kWidth + 20, kHeight + 4);
            CSurface drawn(kWidth + 20, kHeight + 4);
            expected.Fill(kGrey);
            drawn.Fill(kGrey);
            CSurfaceCanvas expectedCanvas(expected);
            CSurfaceCanvas drawnCanvas(drawn);
            expectedCanvas.DrawBitmap(c.plain, c.x, c.y, c.width, c.height, c.sx, c.sy, flags);
            drawnCanvas.DrawBitmap(c.kept, c.x, c.y, c.width, c.height, c.sx, c.sy, flags);
            for (int32_t y = 0; y < expected.GetHeight(); ++y) {
                for (int32_t x = 0; x < expected.GetWidth(); ++x) {
                    ASSERT_EQ(drawn.GetPixel(x, y), expected.GetPixel(x, y))
                        << "x=" << x << " y=" << y << " sx=" << c.sx << " flags=" << flags;
                }
            }
        }
    }
}

TEST(CanvasDrawBitmap, AChangedPixelIsDrawnAfterTheRunsWereKept) {
    CBitmap bitmap(40, 2);
    bitmap.ComputeSpans();
    IBitmap* part = bitmap.GetSubBitmap(10, 1, 30, 1);
    // The runs were taken while the bitmap was all clear, so a stale run would skip this pixel. It
    // is the parent's (10 + 25, 0 + 1) = (35, 1), and a change through the part has to reach the
    // parent's runs too. The cast relies on the part being a CBitmap.
    static_cast<CBitmap*>(part)->SetPixel(25, 0, kRed, 255); // clear before, through the part
    bitmap.SetPixel(3, 0, kGreen, 255);
    CSurface surface(40, 2);
    surface.Fill(kWhite);
    CSurfaceCanvas canvas(surface);
    canvas.DrawBitmap(&bitmap, 0, 0, 40, 2, 0, 0, 0);
    EXPECT_EQ(surface.GetPixel(35, 1), kRed);
    EXPECT_EQ(surface.GetPixel(3, 0), kGreen);
    EXPECT_EQ(surface.GetPixel(4, 0), kWhite);
}

} // namespace

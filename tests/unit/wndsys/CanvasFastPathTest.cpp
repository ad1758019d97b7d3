// The canvas takes shorter ways for narrow images, few-pixel rows and rows one opaque run covers;
// each must paint what the per-channel formula and a plain copy paint, pixel for pixel.

#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"

#include <gtest/gtest.h>

namespace {

// The product wraps in unsigned arithmetic and the cast keeps its low 16 bits, so neighbouring
// pixels differ and one painted in the wrong place shows. TargetAt(1, 0) is the low half of
// 0x9E3779B1, 0x79B1.
WPixel TargetAt(int32_t x, int32_t y) {
    return static_cast<WPixel>(x * 2654435761u + y * 40503u);
}

WPixel SourceAt(int32_t x, int32_t y) {
    const auto colour = static_cast<WPixel>(x * 97u + y * 31337u);
    // A colour that happens to equal the mask colour becomes 0, so mask-coloured pixels appear
    // only where a test puts them. Otherwise a masked draw would skip a pixel that the expected
    // image counts as painted.
    return colour == kMaskColor ? 0 : colour;
}

// The reference for the blended tests: each 5-6-5 channel is mixed apart and rounded to the
// nearest step. Red 31 over 0 at alpha 128 gives (3968 + 127) / 255 = 16. Alpha 255 gives exactly
// s and alpha 0 exactly t, so opaque and clear pixels need no case of their own.
WPixel Mixed(unsigned t, unsigned s, unsigned a) {
    const auto mix = [&](unsigned shift, unsigned mask) {
        return ((((s >> shift) & mask) * a + ((t >> shift) & mask) * (255 - a) + 127) / 255) << shift;
    };
    return static_cast<WPixel>(mix(11, 0x1F) | mix(5, 0x3F) | mix(0, 0x1F));
}

// Gives every pixel a known value before a draw, so the tests can also tell that the pixels around
// the drawn area were left alone.
void PaintTarget(CSurface& surface) {
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            surface.SetPixel(x, y, TargetAt(x, y));
        }
    }
}

// Every alpha in turn along the image, with clear, opaque and mask-coloured pixels among them, and
// rows wholly opaque or wholly clear.
uint8_t AlphaAt(int32_t x, int32_t y) {
    if (y % 4 == 1) {
        return 255;
    }
    if (y % 4 == 2) {
        return 0;
    }
    // Rows 0 and 3 of every four vary along x, wrapping at 256: at x = 3, y = 4 the sum is 111 +
    // 404 = 515, which leaves alpha 3.
    return static_cast<uint8_t>((x * 37 + y * 101) & 0xFF);
}

TEST(CanvasFastPath, NarrowImagesMixAsTheFormulaAtEveryWidthOffsetAndMask) {
    constexpr int32_t kSize = 24;
    // The image is drawn at 5,4 on a surface of 32 by 32. Its 24 rows end at row 28 and the widest
    // draw at column 14, so the surface's edges cut nothing.
    CBitmap bitmap(kSize, kSize);
    for (int32_t y = 0; y < kSize; ++y) {
        for (int32_t x = 0; x < kSize; ++x) {
            // Columns 2, 7, 12 and so on carry the mask colour in all rows, the opaque ones too,
            // so a masked draw has to leave gaps even where the alpha is 255 throughout.
            bitmap.SetPixel(x, y, x % 5 == 2 ? kMaskColor : SourceAt(x, y), AlphaAt(x, y));
        }
    }
    // The pass without spans has to come first: both passes share one bitmap, and nothing here
    // takes back what ComputeSpans did to it.
    for (const bool spans : {false, true}) {
        if (spans) {
            bitmap.ComputeSpans();
        }
        for (int32_t width = 1; width <= 9; ++width) {
            for (const int32_t sx : {0, 3}) {
                for (const bool masked : {false, true}) {
                    CSurface surface(32, 32);
                    PaintTarget(surface);
                    CSurfaceCanvas canvas(surface);
                    canvas.DrawBitmap(&bitmap, 5, 4, width, kSize, sx, 0, masked ? kDrawMasked : 0);
                    for (int32_t y = 0; y < 32; ++y) {
                        for (int32_t x = 0; x < 32; ++x) {
                            // Maps a surface pixel back to the image: with sx = 3, surface column
                            // 7 shows image column 5. The result can lie outside the image, so it
                            // is used only after the range check below.
                            const int32_t bx = x - 5 + sx;
                            const int32_t by = y - 4;
                            WPixel expected = TargetAt(x, y);
                            if (x >= 5 && x < 5 + width && by >= 0 && by < kSize) {
                                const WPixel s = bitmap.GetPixel(bx, by);
                                // The mask colour is skipped only when the draw asks for it;
                                // without the flag it is mixed like any other colour.
                                if (!(masked && s == kMaskColor)) {
                                    expected = Mixed(expected, s, bitmap.GetAlpha(bx, by));
                                }
                            }
                            ASSERT_EQ(surface.GetPixel(x, y), expected)
                                << "x=" << x << " y=" << y << " width=" << width << " sx=" << sx
                                << " masked=" << masked << " spans=" << spans;
                        }
                    }
                }
            }
        }
    }
}

TEST(CanvasFastPath, OpaqueRowsAreCopiesAtEveryLengthAndAlignment) {
    // Lengths below, on and past each step of the copy, up to rows longer than the inline copy takes.
    constexpr int32_t kWidth = 2100;
    CBitmap bitmap(kWidth, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            // SourceAt never gives the mask colour and the alpha is 255 throughout, so each row is
            // one opaque run even for a masked draw, and the expected pixels are plain copies.
            bitmap.SetPixel(x, y, SourceAt(x, y), 255);
        }
    }
    // Has to follow the SetPixel calls, as the spans describe the pixels the bitmap holds at this
    // moment.
    bitmap.ComputeSpans();
    for (const int32_t width :
         {1, 4, 5, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 100, 2048, 2049, 2100}) {
        // x shifts where the row starts in the surface and sx where it starts in the image, so
        // source and target are tried both at the same alignment and at different ones.
        for (const int32_t x : {0, 1, 7}) {
            for (const int32_t sx : {0, 1}) {
                // The eight extra columns leave room for the longest row at the largest offset, 7
                // + 2100 = 2107 of 2108, with at least one untouched column after it.
                CSurface surface(kWidth + 8, 3);
                PaintTarget(surface);
                CSurfaceCanvas canvas(surface);
                canvas.DrawBitmap(&bitmap, x, 0, width, 3, sx, 0, kDrawMasked);
                for (int32_t y = 0; y < 3; ++y) {
                    for (int32_t px = 0; px < surface.GetWidth(); ++px) {
                        // The last condition matters for width 2100 with sx = 1: the image has
                        // only 2099 columns left from there, so the last column asked for must
                        // keep the target's pixel.
                        const bool inside = px >= x && px < x + width && px - x + sx < kWidth;
                        const WPixel expected = inside ? SourceAt(px - x + sx, y) : TargetAt(px, y);
                        ASSERT_EQ(surface.GetPixel(px, y), expected)
                            << "px=" << px << " y=" << y << " width=" << width << " x=" << x << " sx=" << sx;
                    }
                }
            }
        }
    }
}

TEST(CanvasFastPath, AnImageAsWideAsTheSurfaceIsCopiedAsOneBlockOfItsRows) {
    // Whole rows are one block only where both pitches match; rows above and below stay, and a row
    // not opaque keeps the image from being copied whole.
    for (const int32_t width : {100, 33, 800}) {
        // With -1 no row matches and the image is wholly opaque; with 3 a single pixel in the
        // middle of row 3 gets alpha 77.
        for (const int32_t blended : {-1, 3}) {
            CBitmap bitmap(width, 6);
            for (int32_t y = 0; y < 6; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    bitmap.SetPixel(x, y, SourceAt(x, y), y == blended && x == width / 2 ? 77 : 255);
                }
            }
            bitmap.ComputeSpans();
            CSurface surface(width, 8);
            PaintTarget(surface);
            CSurfaceCanvas canvas(surface);
            // Image rows 1 to 5 go to surface rows 1 to 5, so both share the same y in the checks
            // below. Image row 0 is not drawn, and surface rows 0, 6 and 7 must stay as they were.
            canvas.DrawBitmap(&bitmap, 0, 1, width, 5, 0, 1, 0);
            for (int32_t y = 0; y < 8; ++y) {
                for (int32_t x = 0; x < width; ++x) {
                    WPixel expected = TargetAt(x, y);
                    if (y >= 1 && y < 6) {
                        expected = y == blended && x == width / 2 ? Mixed(expected, SourceAt(x, y), 77)
                                                                  : SourceAt(x, y);
                    }
                    ASSERT_EQ(surface.GetPixel(x, y), expected)
                        << "x=" << x << " y=" << y << " width=" << width << " blended=" << blended;
                }
            }
        }
    }
}

TEST(CanvasFastPath, AnImageWithOneRowNotOpaqueIsNotCopiedWhole) {
    constexpr int32_t kWidth = 100;
    CBitmap bitmap(kWidth, 4);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < kWidth; ++x) {
            bitmap.SetPixel(x, y, SourceAt(x, y), y == 2 && x == 50 ? 77 : 255);
        }
    }
    bitmap.ComputeSpans();
    // Four columns more than the image, so its rows do not follow one another in the surface: two
    // target columns stay on either side of each.
    CSurface surface(kWidth + 4, 4);
    PaintTarget(surface);
    CSurfaceCanvas canvas(surface);
    canvas.DrawBitmap(&bitmap, 2, 0, kWidth, 4, 0, 0, 0);
    for (int32_t y = 0; y < 4; ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            WPixel expected = TargetAt(x, y);
            if (x >= 2 && x < 2 + kWidth) {
                // The draw starts at column 2, so the blended image pixel at 50 lands on 52.
                // Treating its row as opaque would copy that pixel unmixed.
                expected = y == 2 && x == 52 ? Mixed(expected, SourceAt(50, 2), 77) : SourceAt(x - 2, y);
            }
            ASSERT_EQ(surface.GetPixel(x, y), expected) << "x=" << x << " y=" << y;
        }
    }
}

TEST(CanvasFastPath, FewPixelBlendedFillsMixAsTheFormula) {
    for (int32_t width = 1; width <= 12; ++width) {
        // 1 and 254 are the outermost alphas that still blend. For this colour rounding makes them
        // plain: at 1, green 63 under 31 gives (31 + 16002 + 127) / 255 = 63, the target
        // unchanged, and at 254 it gives 31, the fill itself.
        for (const int32_t alpha : {1, 77, 128, 254}) {
            CSurface surface(16, 3);
            PaintTarget(surface);
            CSurfaceCanvas canvas(surface);
            // Fills one row from column 2. The widest ends before column 14 of 16, so a step that
            // wrote too many pixels would spoil a column or row that the loop below also checks.
            canvas.FillRect({2, 1, 2 + width, 2}, 0x7BEF, 0, alpha);
            for (int32_t y = 0; y < 3; ++y) {
                for (int32_t x = 0; x < 16; ++x) {
                    const bool inside = y == 1 && x >= 2 && x < 2 + width;
                    const WPixel expected =
                        inside ? Mixed(TargetAt(x, y), 0x7BEF, static_cast<unsigned>(alpha)) : TargetAt(x, y);
                    ASSERT_EQ(surface.GetPixel(x, y), expected)
                        << "x=" << x << " y=" << y << " width=" << width << " alpha=" << alpha;
                }
            }
        }
    }
}

} // namespace

// A bar's body drawn in one pass: each pixel is the tile's column at its distance from the start,
// mixed by the formula, at tile widths that divide the pattern step and ones that do not, with the
// clip cutting the first and last copies, rows opaque, clear and blended, masked or not.
TEST(CanvasFastPath, TiledBodiesPaintEveryCopyAsTheFormula) {
    constexpr int32_t kHeight = 6;
    constexpr int32_t kSurface = 80;
    for (const int32_t tile : {1, 2, 3, 4, 5, 8, 16, 17}) {
        CBitmap body(tile, kHeight);
        for (int32_t y = 0; y < kHeight; ++y) {
            for (int32_t x = 0; x < tile; ++x) {
                // Row 0 opaque with one mask-coloured pixel, row 1 opaque, row 2 clear, the rest
                // every alpha.
                const WPixel colour = y == 0 && x == tile / 2 ? kMaskColor : SourceAt(x, y);
                const uint8_t alpha =
                    y <= 1 ? 255 : (y == 2 ? 0 : static_cast<uint8_t>((x * 53 + y * 29) & 0xFF));
                body.SetPixel(x, y, colour, alpha);
            }
        }
        body.ComputeSpans();
        // The second clip starts three columns and one row into the body and ends at column 50,
        // which cuts only the width of 61. A body of width 1 lies wholly left of it, so nothing
        // may be painted then.
        for (const WRect clip : {WRect{0, 0, kSurface, kSurface}, WRect{9, 3, 50, 7}}) {
            // Lengths around 16 and 32, and some that end inside a copy: 61 columns of a 17-wide
            // tile are three whole copies and 10 columns of a fourth.
            for (const int32_t width : {1, 7, 15, 16, 17, 31, 32, 33, 61}) {
                for (const bool masked : {false, true}) {
                    CSurface surface(kSurface, kSurface);
                    PaintTarget(surface);
                    CSurfaceCanvas canvas(surface);
                    canvas.SetClip(clip);
                    canvas.DrawBitmapTiled(&body, 6, 2, width, masked ? kDrawMasked : 0);
                    for (int32_t y = 0; y < kSurface; ++y) {
                        for (int32_t x = 0; x < kSurface; ++x) {
                            WPixel expected = TargetAt(x, y);
                            const bool inside = x >= 6 && x < 6 + width && y >= 2 && y < 2 + kHeight &&
                                                x >= clip.left && x < clip.right && y >= clip.top &&
                                                y < clip.bottom;
                            if (inside) {
                                // The column counts from the body's start at 6, not from the
                                // clip's edge. With a tile of 4, the first column inside the
                                // narrow clip, 9, shows tile column 3; counting from the clip
                                // would shift the pattern.
                                const WPixel s = body.GetPixel((x - 6) % tile, y - 2);
                                if (!(masked && s == kMaskColor)) {
                                    expected = Mixed(expected, s, body.GetAlpha((x - 6) % tile, y - 2));
                                }
                            }
                            ASSERT_EQ(surface.GetPixel(x, y), expected)
                                << "x=" << x << " y=" << y << " tile=" << tile << " width=" << width
                                << " masked=" << masked << " clip.left=" << clip.left;
                        }
                    }
                }
            }
        }
    }
}

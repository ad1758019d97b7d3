#pragma once

#include "toolkit/Geometry.h"
#include "toolkit/IBitmap.h"

#include <algorithm>
#include <cstdint>

class IBitmap;
class ITTFont;
class XWindow;

// Draw flags.
enum : int32_t {
    kTextShadow = 1, // text: a dark shadow one pixel below and to the right
    kDrawMasked = 4, // bitmap: pixels of the mask colour (kMaskColor) are left out
};

// Magenta, the colour that a masked draw leaves out.
constexpr WPixel kMaskColor = 0xF81F;

// A drawing surface in desktop coordinates. Every operation is clipped to the canvas's own area.
class ICanvas {
public:
    // mode 0 fills; alpha 255 is opaque, 0 leaves the surface as it was.
    virtual void FillRect(const WRect& rect, WPixel color, int32_t mode, int32_t alpha) = 0;
    // The text's top-left corner at (x, y); a null clip means no clip of its own.
    virtual void DrawText(ITTFont* font, const char* text, int32_t x, int32_t y, WPixel color,
                          const WRect* clip, int32_t flags) = 0;
    // The source rectangle (sx, sy, width, height) of the bitmap to (x, y); pixels outside the
    // bitmap are not drawn.
    virtual void DrawBitmap(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                            int32_t sy, int32_t flags) = 0;
    // The bitmap's whole width again and again from x across width (the last copy cut short), at
    // its full height: a bar's body. A canvas may draw it in one pass; by default it is drawn copy
    // by copy.
    virtual void DrawBitmapTiled(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t flags) {
        const int64_t tile = bitmap != nullptr ? bitmap->GetWidth() : 0;
        // No copy starts past the last column a target can have.
        const int64_t end = std::min<int64_t>(int64_t{x} + width, int64_t{INT32_MAX} + 1);
        for (int64_t at = x; tile > 0 && at < end; at += tile) {
            bitmap->Draw(this, static_cast<int32_t>(at), y, static_cast<int32_t>(std::min(tile, end - at)),
                         bitmap->GetHeight(), 0, 0, flags);
        }
    }
    // The toolkit brackets the painting of each window, so that a canvas can tell whose it is.
    virtual void BeginWindow(XWindow* window) = 0;
    virtual void EndWindow(XWindow* window) = 0;

protected:
    ~ICanvas() = default;
};

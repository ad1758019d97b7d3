#pragma once

#include <cstdint>

class ICanvas;

// An image of the toolkit: 16-bit pixels with an alpha channel.
class IBitmap {
public:
    // The part (x, y, width, height) of this image, sharing its pixels; it belongs to this image
    // and goes with it. A width or height of 0 gives an empty image; null when the rectangle has a
    // negative side or does not lie within the image.
    virtual IBitmap* GetSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) = 0;
    virtual int32_t GetWidth() = 0;
    virtual int32_t GetHeight() = 0;
    // Draws the source rectangle (sx, sy, width, height) at (x, y) of the canvas.
    virtual void Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                      int32_t sy, int32_t flags) = 0;
    // The pixel at (x, y), 0 outside the image; for canvases.
    virtual uint16_t GetPixel(int32_t x, int32_t y) = 0;
    // Its alpha, 0 (clear) to 255 (opaque); 0 outside the image.
    virtual uint8_t GetAlpha(int32_t x, int32_t y) = 0;

protected:
    ~IBitmap() = default;
};

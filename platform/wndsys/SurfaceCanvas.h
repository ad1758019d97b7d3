#pragma once

#include "toolkit/ICanvas.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>

class CSurface;

// The canvas a host paints the desktop with: it draws straight into a surface, clipped to the
// surface's bounds and to a clip rectangle when one is set. Painting allocates nothing.
class WNDSYS_API CSurfaceCanvas : public ICanvas {
public:
    // The surface must outlive the canvas.
    explicit CSurfaceCanvas(CSurface& surface);
    virtual ~CSurfaceCanvas();
    CSurfaceCanvas(const CSurfaceCanvas&) = delete;
    CSurfaceCanvas& operator=(const CSurfaceCanvas&) = delete;

    // Every mode fills; mode 0 is the only one the toolkit uses. Alpha is clamped to 0..255 and
    // mixes each channel with what lies below.
    void FillRect(const WRect& rect, WPixel color, int32_t mode, int32_t alpha) override;
    // Each glyph's coverage blends the colour in; kTextShadow first draws the text in black one
    // pixel down and to the right.
    void DrawText(ITTFont* font, const char* text, int32_t x, int32_t y, WPixel color, const WRect* clip,
                  int32_t flags) override;
    // Blends by the bitmap's alpha; kDrawMasked leaves out pixels of kMaskColor.
    void DrawBitmap(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                    int32_t sy, int32_t flags) override;
    // The toolkit's own images in one pass over the rows, each row's copies one after another;
    // others copy by copy.
    void DrawBitmapTiled(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t flags) override;
    // Nothing outside the rectangle is drawn until the clip is reset; a rectangle is kept within
    // the surface's bounds.
    void SetClip(const WRect& clip);
    void ResetClip();
    const WRect& GetClip() const;

    // This canvas draws every window alike.
    void BeginWindow(XWindow* window) override;
    void EndWindow(XWindow* window) override;

private:
    CSurface& m_Surface;
    WRect m_rcClip;
};

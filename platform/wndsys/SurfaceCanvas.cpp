#include "platform/wndsys/SurfaceCanvas.h"

#include "platform/wndsys/Surface.h"
#include "toolkit/IBitmap.h"
#include "toolkit/ITTFont.h"

#include <algorithm>
#include <cstddef>

namespace {

// Mixes source over target by alpha (0..255), channel by channel in their 5-6-5 precision.
WPixel Blend(WPixel target, WPixel source, unsigned alpha) {
    if (alpha >= 255) {
        return source;
    }
    if (alpha == 0) {
        return target;
    }
    const unsigned rest = 255 - alpha;
    const auto mix = [&](unsigned shift, unsigned mask) {
        const unsigned s = (source >> shift) & mask;
        const unsigned t = (target >> shift) & mask;
        return ((s * alpha + t * rest + 127) / 255) << shift;
    };
    return static_cast<WPixel>(mix(11, 0x1F) | mix(5, 0x3F) | mix(0, 0x1F));
}

WRect Intersect(const WRect& a, const WRect& b) {
    return WRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const WRect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Blends glyph coverage in one colour into the surface, within a clip rectangle.
class TextSink final : public IGlyphSink {
public:
    TextSink(CSurface& surface, const WRect& clip, int32_t x, int32_t y, WPixel color)
        : m_Surface(surface), m_Clip(clip), m_nX(x), m_nY(y), m_Color(color) {}

    void OnGlyph(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* coverage,
                 int32_t pitch) override {
        const int32_t left = m_nX + x;
        const int32_t top = m_nY + y;
        const WRect area = Intersect(m_Clip, WRect{left, top, left + width, top + height});
        if (IsEmpty(area) || coverage == nullptr) {
            return;
        }
        WPixel* pixels = m_Surface.GetPixels();
        const int32_t surfaceWidth = m_Surface.GetWidth();
        for (int32_t py = area.top; py < area.bottom; ++py) {
            const uint8_t* row = coverage + static_cast<ptrdiff_t>(py - top) * pitch;
            WPixel* target = pixels + static_cast<ptrdiff_t>(py) * surfaceWidth;
            for (int32_t px = area.left; px < area.right; ++px) {
                target[px] = Blend(target[px], m_Color, row[px - left]);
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

} // namespace

CSurfaceCanvas::CSurfaceCanvas(CSurface& surface) : m_Surface(surface) {}

CSurfaceCanvas::~CSurfaceCanvas() = default;

void CSurfaceCanvas::FillRect(const WRect& rect, WPixel color, int32_t, int32_t alpha) {
    const WRect area = Intersect(rect, WRect{0, 0, m_Surface.GetWidth(), m_Surface.GetHeight()});
    const auto amount = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    if (IsEmpty(area) || amount == 0) {
        return;
    }
    WPixel* pixels = m_Surface.GetPixels();
    for (int32_t y = area.top; y < area.bottom; ++y) {
        WPixel* row = pixels + static_cast<ptrdiff_t>(y) * m_Surface.GetWidth();
        for (int32_t x = area.left; x < area.right; ++x) {
            row[x] = Blend(row[x], color, amount);
        }
    }
}

void CSurfaceCanvas::DrawText(ITTFont* font, const char* text, int32_t x, int32_t y, WPixel color,
                              const WRect* clip, int32_t flags) {
    if (font == nullptr || text == nullptr) {
        return;
    }
    WRect area{0, 0, m_Surface.GetWidth(), m_Surface.GetHeight()};
    if (clip != nullptr) {
        area = Intersect(area, *clip);
    }
    if (IsEmpty(area)) {
        return;
    }
    if ((flags & kTextShadow) != 0) {
        TextSink shadow(m_Surface, area, x + 1, y + 1, 0x0000);
        font->RenderText(text, &shadow);
    }
    TextSink sink(m_Surface, area, x, y, color);
    font->RenderText(text, &sink);
}

void CSurfaceCanvas::DrawBitmap(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t sx, int32_t sy, int32_t flags) {
    if (bitmap == nullptr || x >= m_Surface.GetWidth() || y >= m_Surface.GetHeight() || width <= 0 ||
        height <= 0) {
        return;
    }
    // Clamp the source rectangle to the bitmap, then the target to the surface, moving the other
    // side along with each cut.
    if (sx < 0) {
        width += sx;
        x -= sx;
        sx = 0;
    }
    if (sy < 0) {
        height += sy;
        y -= sy;
        sy = 0;
    }
    width = std::min(width, bitmap->GetWidth() - sx);
    height = std::min(height, bitmap->GetHeight() - sy);
    const WRect area = Intersect(WRect{x, y, x + std::max(width, 0), y + std::max(height, 0)},
                                 WRect{0, 0, m_Surface.GetWidth(), m_Surface.GetHeight()});
    if (IsEmpty(area)) {
        return;
    }
    const bool masked = (flags & kDrawMasked) != 0;
    WPixel* pixels = m_Surface.GetPixels();
    for (int32_t py = area.top; py < area.bottom; ++py) {
        WPixel* row = pixels + static_cast<ptrdiff_t>(py) * m_Surface.GetWidth();
        const int32_t by = sy + (py - y);
        for (int32_t px = area.left; px < area.right; ++px) {
            const int32_t bx = sx + (px - x);
            const uint8_t alpha = bitmap->GetAlpha(bx, by);
            if (alpha == 0) {
                continue;
            }
            const WPixel source = bitmap->GetPixel(bx, by);
            if (masked && source == kMaskColor) {
                continue;
            }
            row[px] = Blend(row[px], source, alpha);
        }
    }
}

void CSurfaceCanvas::BeginWindow(XWindow*) {}

void CSurfaceCanvas::EndWindow(XWindow*) {}

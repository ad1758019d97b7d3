/*
 * Holds a screen's pixels in one vector, with bounds-checked access to single pixels and the raw
 * array for code that does its own clipping.
 */
#include "platform/wndsys/Surface.h"

#include <algorithm>
#include <cstddef>

// The pixel count uses the clamped members, which are initialised first because the class declares
// them first; a size of -5 by 10 gives no pixels.
CSurface::CSurface(int32_t width, int32_t height)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_Pixels(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), 0) {}

CSurface::~CSurface() = default;

int32_t CSurface::GetWidth() const {
    return m_nWidth;
}

int32_t CSurface::GetHeight() const {
    return m_nHeight;
}

WPixel* CSurface::GetPixels() {
    return m_Pixels.data();
}

const WPixel* CSurface::GetPixels() const {
    return m_Pixels.data();
}

WPixel CSurface::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) {
        return 0;
    }
    // In a surface 100 pixels wide, x 3 and y 2 give index 203.
    return m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

void CSurface::SetPixel(int32_t x, int32_t y, WPixel color) {
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight) {
        m_Pixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = color;
    }
}

void CSurface::Fill(WPixel color) {
    std::fill(m_Pixels.begin(), m_Pixels.end(), color);
}

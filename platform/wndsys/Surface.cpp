#include "platform/wndsys/Surface.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

// Rows start where the heap did not choose: on a cache line, the same on every run, so that a
// copy's alignment, and with it its speed, does not change from run to run.
constexpr size_t kLineBytes = 64;

} // namespace

CSurface::CSurface(int32_t width, int32_t height)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)),
      m_Storage(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) + kLineBytes / sizeof(WPixel),
                0) {
    void* first = m_Storage.data();
    size_t room = m_Storage.size() * sizeof(WPixel);
    m_pPixels = static_cast<WPixel*>(std::align(kLineBytes, sizeof(WPixel), first, room));
}

CSurface::~CSurface() = default;

WPixel CSurface::GetPixel(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= m_nWidth || y >= m_nHeight) {
        return 0;
    }
    return m_pPixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)];
}

void CSurface::SetPixel(int32_t x, int32_t y, WPixel color) {
    if (x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight) {
        m_pPixels[static_cast<size_t>(y) * static_cast<size_t>(m_nWidth) + static_cast<size_t>(x)] = color;
    }
}

void CSurface::Fill(WPixel color) {
    std::fill(m_pPixels, m_pPixels + static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight), color);
}

#pragma once

#include "toolkit/Geometry.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <vector>

// A host's screen: 16-bit RGB565 pixels, row after row, with a pitch of its width. Writes outside
// it are ignored and reads outside it give 0.
class WNDSYS_API CSurface {
public:
    // Black; negative sizes are taken as 0.
    CSurface(int32_t width, int32_t height);
    ~CSurface();
    CSurface(const CSurface&) = delete;
    CSurface& operator=(const CSurface&) = delete;

    // Inline: the canvas asks for them on every call.
    int32_t GetWidth() const { return m_nWidth; }
    int32_t GetHeight() const { return m_nHeight; }
    // The first row; GetWidth() pixels a row, GetHeight() rows.
    WPixel* GetPixels() { return m_pPixels; }
    const WPixel* GetPixels() const { return m_pPixels; }
    WPixel GetPixel(int32_t x, int32_t y) const;
    void SetPixel(int32_t x, int32_t y, WPixel color);
    void Fill(WPixel color);

private:
    int32_t m_nWidth;
    int32_t m_nHeight;
    std::vector<WPixel> m_Storage;
    // The first pixel, on a cache line within the storage.
    WPixel* m_pPixels;
};

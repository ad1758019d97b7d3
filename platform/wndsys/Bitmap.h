#pragma once

#include "toolkit/IBitmap.h"
#include "toolkit/WndSysApi.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// The toolkit's image: 16-bit pixels and an 8-bit alpha channel. The loader makes them from PNG
// files; tools and tests may make them directly. A sub-bitmap views its parent's pixels and is
// deleted with its parent.
class WNDSYS_API CBitmap final : public IBitmap {
public:
    // A clear image (every pixel 0 with alpha 0); negative sizes are taken as 0.
    CBitmap(int32_t width, int32_t height);
    ~CBitmap();
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    IBitmap* GetSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) override;
    int32_t GetWidth() override;
    int32_t GetHeight() override;
    void Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx, int32_t sy,
              int32_t flags) override;
    uint16_t GetPixel(int32_t x, int32_t y) override;
    uint8_t GetAlpha(int32_t x, int32_t y) override;

    // Writes the pixel and its alpha; outside the image nothing happens. A sub-bitmap writes
    // through to its parent's pixels.
    void SetPixel(int32_t x, int32_t y, uint16_t color, uint8_t alpha);

    // For painting without a call per pixel: row y (0 <= y < GetHeight()), GetWidth() entries.
    const uint16_t* PixelRow(int32_t y) const { return m_pPixels + static_cast<ptrdiff_t>(y) * m_nPitch; }
    const uint8_t* AlphaRow(int32_t y) const { return m_pAlpha + static_cast<ptrdiff_t>(y) * m_nPitch; }

private:
    CBitmap(CBitmap& parent, int32_t x, int32_t y, int32_t width, int32_t height);
    bool Contains(int32_t x, int32_t y) const;

    int32_t m_nWidth;
    int32_t m_nHeight;
    int32_t m_nPitch;
    // Only the top image owns storage; sub-bitmaps point into it.
    std::vector<uint16_t> m_Storage;
    std::vector<uint8_t> m_AlphaStorage;
    uint16_t* m_pPixels;
    uint8_t* m_pAlpha;
    std::vector<std::unique_ptr<CBitmap>> m_Children;
};

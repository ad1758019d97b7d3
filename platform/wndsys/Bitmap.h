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

    // A run of a row's pixels that paint alike: clear (alpha 0), opaque (alpha 255) or partly
    // clear; a blended run may hold opaque and clear pixels too. An opaque run is all of the mask
    // colour or none of it; any other run says whether it holds any. Columns are the top image's.
    struct Span {
        enum Kind : uint8_t { kClear, kOpaque, kPartial };
        uint16_t begin;
        uint16_t end;
        Kind kind;
        bool maskColor;
    };

    // Finds the spans of every row, so that painting can skip clear runs and copy opaque ones; a
    // sub-bitmap uses its top image's. A later SetPixel drops them. Images wider than a span can
    // say keep none.
    void ComputeSpans();
    // The spans of row y (0 <= y < GetHeight()) in [first, last), and the column of this image's
    // first pixel among them; false when there are none.
    bool RowSpans(int32_t y, const Span*& first, const Span*& last, int32_t& column) const {
        const CBitmap& root = *m_pRoot;
        if (!root.m_bSpans) {
            return false;
        }
        const auto row = static_cast<size_t>(y + m_nRootY);
        first = root.m_Spans.data() + root.m_RowSpans[row];
        last = root.m_Spans.data() + root.m_RowSpans[row + 1];
        column = m_nRootX;
        return true;
    }

    // The size without a virtual call, for the canvas.
    int32_t Width() const { return m_nWidth; }
    int32_t Height() const { return m_nHeight; }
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
    // The top image (this one for the top image itself) and where this one lies in it.
    CBitmap* m_pRoot;
    int32_t m_nRootX = 0;
    int32_t m_nRootY = 0;
    // The top image's spans, row after row; row y's begin at m_RowSpans[y].
    std::vector<Span> m_Spans;
    std::vector<uint32_t> m_RowSpans;
    bool m_bSpans = false;
};

/*
 * Holds a picture as 16-bit colours with a separate 8-bit alpha plane, and lets parts of it be
 * used as bitmaps of their own. A root bitmap owns the storage; a part only points into it, steps
 * rows by the same pitch and leads back to the root. The root also keeps a list of clear, opaque
 * and partial runs for each row. SetPixel through the root or a part marks that list stale, and
 * ComputeSpans builds it again.
 */
#include "platform/wndsys/Bitmap.h"

#include "toolkit/ICanvas.h"

#include <algorithm>
#include <cstddef>
#include <memory>

namespace {

// Pixels start on a cache line, so that copies of a picture line up the same way on every run
// rather than as the heap happened to place it.
constexpr size_t kLineBytes = 64;

// The constructor adds 64 elements of slack, so moving the start up by at most 63 bytes still
// leaves room for each pixel, and even a bitmap of no size has an address to align. The storage
// must not be resized afterwards, as the result points into it.
template <class T> T* OnLine(std::vector<T>& storage) {
    void* at = storage.data();
    size_t room = storage.size() * sizeof(T);
    return static_cast<T*>(std::align(kLineBytes, sizeof(T), at, room));
}

} // namespace

CBitmap::CBitmap(int32_t width, int32_t height)
    : m_nWidth(std::max(width, 0)), m_nHeight(std::max(height, 0)), m_nPitch(m_nWidth),
      m_Storage(static_cast<size_t>(m_nWidth) * static_cast<size_t>(m_nHeight) + kLineBytes, 0),
      m_AlphaStorage(m_Storage.size(), 0), m_pPixels(OnLine(m_Storage)), m_pAlpha(OnLine(m_AlphaStorage)),
      m_pRoot(this) {}

// Checks nothing itself and relies on GetSubBitmap for the bounds. Offsets add up through nested
// parts: one at (10, 5) inside one at (20, 30) lies at (30, 35) in the root.
CBitmap::CBitmap(CBitmap& parent, int32_t x, int32_t y, int32_t width, int32_t height)
    : m_nWidth(width), m_nHeight(height), m_nPitch(parent.m_nPitch),
      m_pPixels(parent.m_pPixels + static_cast<ptrdiff_t>(y) * parent.m_nPitch + x),
      m_pAlpha(parent.m_pAlpha + static_cast<ptrdiff_t>(y) * parent.m_nPitch + x), m_pRoot(parent.m_pRoot),
      m_nRootX(parent.m_nRootX + x), m_nRootY(parent.m_nRootY + y) {}

CBitmap::~CBitmap() = default;

IBitmap* CBitmap::GetSubBitmap(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Comparing with m_nWidth - x avoids the overflow x + width could have. In a width of 100, x =
    // 90 allows a width of 10 but not 11.
    if (width < 0 || height < 0 || x < 0 || y < 0 || x > m_nWidth || y > m_nHeight || width > m_nWidth - x ||
        height > m_nHeight - y) {
        return nullptr;
    }
    // An empty part has no pixels to view; it keeps the parent's first one rather than point past
    // the end.
    const bool empty = width == 0 || height == 0;
    // This bitmap owns the new part, so callers must not delete it; asking twice for one rectangle
    // makes two parts.
    m_Children.push_back(
        std::unique_ptr<CBitmap>(new CBitmap(*this, empty ? 0 : x, empty ? 0 : y, width, height)));
    return m_Children.back().get();
}

int32_t CBitmap::GetWidth() {
    return m_nWidth;
}

int32_t CBitmap::GetHeight() {
    return m_nHeight;
}

void CBitmap::Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, int32_t sx,
                   int32_t sy, int32_t flags) {
    if (canvas != nullptr) {
        canvas->DrawBitmap(this, x, y, width, height, sx, sy, flags);
    }
}

uint16_t CBitmap::GetPixel(int32_t x, int32_t y) {
    return Contains(x, y) ? m_pPixels[static_cast<ptrdiff_t>(y) * m_nPitch + x] : 0;
}

uint8_t CBitmap::GetAlpha(int32_t x, int32_t y) {
    return Contains(x, y) ? m_pAlpha[static_cast<ptrdiff_t>(y) * m_nPitch + x] : 0;
}

void CBitmap::SetPixel(int32_t x, int32_t y, uint16_t color, uint8_t alpha) {
    if (Contains(x, y)) {
        const ptrdiff_t index = static_cast<ptrdiff_t>(y) * m_nPitch + x;
        m_pPixels[index] = color;
        m_pAlpha[index] = alpha;
        m_pRoot->m_bSpans = false;
    }
}

// Tests against this bitmap's own size, so a part cannot reach the root's pixels beyond its edges,
// and an empty part has none.
bool CBitmap::Contains(int32_t x, int32_t y) const {
    return x >= 0 && y >= 0 && x < m_nWidth && y < m_nHeight;
}

void CBitmap::ComputeSpans() {
    // A clear or opaque run shorter than this is blended with its neighbours: a blend of a few
    // more pixels costs less than splitting the row there.
    constexpr int32_t kShortestRun = 16;
    CBitmap& root = *m_pRoot;
    root.m_bSpans = false;
    root.m_Spans.clear();
    root.m_RowSpans.clear();
    // Span ends are 16-bit, so a wider root is left without spans and m_bSpans stays false.
    if (root.m_nWidth > UINT16_MAX) {
        return;
    }
    root.m_RowSpans.reserve(static_cast<size_t>(root.m_nHeight) + 1);
    std::vector<Span> runs;
    for (int32_t y = 0; y < root.m_nHeight; ++y) {
        // Row y's spans run from m_RowSpans[y] up to m_RowSpans[y + 1]; the entry added after the
        // loop closes the last row.
        root.m_RowSpans.push_back(static_cast<uint32_t>(root.m_Spans.size()));
        const uint16_t* pixels = root.PixelRow(y);
        const uint8_t* alpha = root.AlphaRow(y);
        runs.clear();
        for (int32_t x = 0; x < root.m_nWidth; ++x) {
            const Span::Kind kind =
                alpha[x] == 0 ? Span::kClear : (alpha[x] == 255 ? Span::kOpaque : Span::kPartial);
            // A clear pixel is left out either way, whatever its colour.
            const bool maskColor = kind != Span::kClear && pixels[x] == kMaskColor;
            if (!runs.empty() && runs.back().kind == kind && runs.back().maskColor == maskColor) {
                ++runs.back().end;
            } else {
                runs.push_back(Span{static_cast<uint16_t>(x), static_cast<uint16_t>(x + 1), kind, maskColor});
            }
        }
        for (Span run : runs) {
            // Runs of 20 clear, 5 opaque and 15 partial pixels end as clear 0 to 20 and partial 20
            // to 40: the short opaque run turns partial, then joins its neighbour.
            if (run.kind != Span::kPartial && run.end - run.begin < kShortestRun) {
                run.kind = Span::kPartial;
            }
            // Null at the start of a row, so that a span never continues one from the row above.
            Span* back = root.m_Spans.size() > root.m_RowSpans.back() ? &root.m_Spans.back() : nullptr;
            // Opaque spans merge only when they agree on the mask colour; for a partial span the
            // flag just says that some non-clear pixel in it has that colour.
            if (back != nullptr && back->kind == run.kind &&
                (run.kind != Span::kOpaque || back->maskColor == run.maskColor)) {
                back->end = run.end;
                back->maskColor = back->maskColor || run.maskColor;
            } else {
                root.m_Spans.push_back(run);
            }
        }
    }
    root.m_RowSpans.push_back(static_cast<uint32_t>(root.m_Spans.size()));
    root.m_bSpans = true;
}

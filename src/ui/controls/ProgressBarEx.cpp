/*
 * Loads a progress bar from a resource description and paints it. InitFromRes applies the stock
 * properties and hands over to LoadParams, which reads range and position, loads the images and
 * tries to cut the bar image into three pieces. m_bPieces records whether that worked and decides
 * in OnEraseBkgnd between PaintPieces, which follows the position through FillEnd, and a plain
 * copy of the whole image. SetRange and SetPos keep the position within the range and repaint only
 * on a change.
 */
#include "ui/controls/ProgressBarEx.h"

#include "toolkit/CImageLoader.h"
#include "toolkit/IBitmap.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "ui/controls/WndSysHelper.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

constexpr int32_t kPieceValues = 12;

// A description may hold any position; the fill end must still fit an int32.
int32_t TruncateToInt32(double value) {
    // Both limits are exact in a double. Clamping has to come before the cast, because casting a
    // double outside the int32 range is undefined.
    constexpr double kLowest = std::numeric_limits<int32_t>::min();
    constexpr double kHighest = std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(std::clamp(value, kLowest, kHighest));
}

// Narrows coordinates as well as widths: PaintPieces computes in 64 bits and saturates here
// instead of wrapping round.
int32_t Width(int64_t value) {
    return static_cast<int32_t>(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

} // namespace

ProgressBarEx::ProgressBarEx() = default;

ProgressBarEx::~ProgressBarEx() {
    ReleaseImages();
}

// Can be called repeatedly, since each pointer is cleared once its image is freed. Only the bar
// and flash images go back to the loader.
void ProgressBarEx::ReleaseImages() {
    CImageLoader* loader = CImageLoader::GetInstance();
    if (m_pBarBitmap != nullptr) {
        loader->FreeImage(m_pBarBitmap);
        m_pBarBitmap = nullptr;
    }
    if (m_pFlashBitmap != nullptr) {
        loader->FreeImage(m_pFlashBitmap);
        m_pFlashBitmap = nullptr;
    }
    // The pieces belong to the bar image.
    m_pHeadBitmap = m_pBodyBitmap = m_pTailBitmap = nullptr;
    // Must fall together with the piece pointers, because PaintPieces uses them without a null
    // check.
    m_bPieces = 0;
}

bool ProgressBarEx::InitFromRes(IResObject* res) {
    if (res == nullptr) {
        return false;
    }
    g_WndSysHelper.CreateStockProperty(this, res, res->GetTypeNumber());
    LoadAllImage();
    return LoadParams(res);
}

// Fails only without a description or a bar image; a missing flash image or piece list still
// counts as success. The position is stored as read, without ClampPos.
bool ProgressBarEx::LoadParams(IResObject* res) {
    if (res == nullptr) {
        return false;
    }
    m_nMin = 0;
    m_nMax = 100;
    m_nPos = 100;
    res->GetInteger("min", &m_nMin);
    res->GetInteger("max", &m_nMax);
    res->GetInteger("pos", &m_nPos);

    // Frees the images of an earlier load, so loading again neither leaks them nor leaves pieces
    // of the old bar image behind.
    ReleaseImages();
    CImageLoader* loader = CImageLoader::GetInstance();
    m_pBarBitmap = loader->LoadImageA(res->GetString("barbitmap"));
    if (m_pBarBitmap == nullptr) {
        return false;
    }
    m_pFlashBitmap = loader->LoadImageA(res->GetString("flashbitmap"));

    // Only a full list of twelve, four values per piece, leads to cutting. With fewer, m_bPieces
    // stays 0 from ReleaseImages.
    if (res->GetIntegerList("paramlist", m_aPieceRects, kPieceValues) == kPieceValues) {
        const int32_t* v = m_aPieceRects;
        m_pHeadBitmap = m_pBarBitmap->GetSubBitmap(v[0], v[1], v[2], v[3]);
        m_pBodyBitmap = m_pBarBitmap->GetSubBitmap(v[4], v[5], v[6], v[7]);
        m_pTailBitmap = m_pBarBitmap->GetSubBitmap(v[8], v[9], v[10], v[11]);
        // A piece that cannot be cut leaves the bar showing its whole image.
        m_bPieces = m_pHeadBitmap != nullptr && m_pBodyBitmap != nullptr && m_pTailBitmap != nullptr;
    }
    return true;
}

void ProgressBarEx::SetRange(int32_t min, int32_t max) {
    if (min >= max || (min == m_nMin && max == m_nMax)) {
        return;
    }
    m_nMin = min;
    m_nMax = max;
    // The old position may lie outside the new range: 80 becomes 50 when the range shrinks to
    // 0..50.
    ClampPos();
    InvalidRect();
}

void ProgressBarEx::SetPos(int32_t pos) {
    const int32_t before = m_nPos;
    m_nPos = pos;
    ClampPos();
    // Compared after clamping, so asking for 150 while already at 100 in 0..100 causes no repaint.
    if (m_nPos != before) {
        InvalidRect();
    }
}

void ProgressBarEx::ClampPos() {
    if (m_nPos < m_nMin) {
        m_nPos = m_nMin;
    }
    if (m_nPos > m_nMax) {
        m_nPos = m_nMax;
    }
}

int32_t ProgressBarEx::FillEnd() const {
    const WRect& rc = GetWindowRect();
    if (m_nMax == m_nMin) {
        return rc.left;
    }
    // Doubles avoid the overflow that int32 differences could hit. With edges 10 and 210, range
    // 0..100 and position 25, the share is 0.25 and the fill ends at 60.
    const double share = (static_cast<double>(m_nPos) - m_nMin) / (static_cast<double>(m_nMax) - m_nMin);
    return TruncateToInt32(rc.left + (static_cast<double>(rc.right) - rc.left) * share);
}

void ProgressBarEx::OnEraseBkgnd(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr || GetAlpha() == 0 || m_pBarBitmap == nullptr) {
        return;
    }
    const int32_t flags = IsMask() ? kDrawMasked : 0;
    if (m_bPieces != 0) {
        // Draws the full bar whatever part was asked for; the whole image below is limited to rect
        // and offset by its distance from the window's corner, so partial repaints line up.
        PaintPieces(canvas, flags);
        return;
    }
    const WRect& rc = GetWindowRect();
    m_pBarBitmap->Draw(canvas, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                       rect.left - rc.left, rect.top - rc.top, flags);
}

void ProgressBarEx::PaintPieces(ICanvas* canvas, int32_t flags) {
    // A range of no width has no fill to show.
    if (m_nMax == m_nMin) {
        return;
    }
    const WRect& rc = GetWindowRect();
    const int64_t left = rc.left;
    const int64_t top = rc.top;
    const int64_t fillEnd = FillEnd();
    const int64_t headWidth = m_pHeadBitmap->GetWidth();
    const int64_t bodyWidth = m_pBodyBitmap->GetWidth();
    const int64_t tailWidth = m_pTailBitmap->GetWidth();

    // A fill shorter than the head cuts it: with left 0, fill end 6 and head width 10, 6 columns
    // show.
    const int64_t headShown = left + headWidth >= fillEnd ? fillEnd - left : headWidth;
    m_pHeadBitmap->Draw(canvas, Width(left), Width(top), Width(headShown), m_pHeadBitmap->GetHeight(), 0, 0,
                        flags);

    // The tail ends at the fill end and is cut likewise. At fill end 15 with 10-wide ends, the
    // tail covers 5 to 15, over part of the head, and no body is drawn.
    const int64_t tailShown = fillEnd - tailWidth < left ? fillEnd - left : tailWidth;
    m_pTailBitmap->Draw(canvas, Width(fillEnd - tailShown), Width(top), Width(tailShown),
                        m_pTailBitmap->GetHeight(), 0, 0, flags);

    // A body piece without width would never advance.
    if (bodyWidth <= 0) {
        // The remainder below also needs a width other than zero.
        return;
    }
    // The body in one call where the canvas can: in whole copies, so that a body wider than an
    // int32 (a bar of absurd size) still lines its copies up.
    const int64_t limit = fillEnd - tailWidth;
    // The largest multiple of the body width within an int32: for width 10 it is 2147483640.
    // Ordinary bars finish in one pass.
    const int64_t chunk = INT32_MAX - INT32_MAX % bodyWidth;
    for (int64_t x = left + headWidth; x < limit; x += chunk) {
        canvas->DrawBitmapTiled(m_pBodyBitmap, Width(x), Width(top), Width(std::min(chunk, limit - x)),
                                flags);
    }
}

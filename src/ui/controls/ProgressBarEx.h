#pragma once

#include "toolkit/XWindow.h"

#include <cstdint>

class IBitmap;
class IResObject;

// A bar whose filled length shows a position inside an integer range. With twelve "paramlist"
// values its image is cut into a head, a tiled body and a tail that follow the fill; otherwise the
// whole image shows wherever the control is painted.
class ProgressBarEx : public XWindow {
public:
    ProgressBarEx();
    ~ProgressBarEx() override;

    void OnEraseBkgnd(ICanvas* canvas, const WRect& rect) override;

    bool InitFromRes(IResObject* res);
    bool LoadParams(IResObject* res);
    // Ignored unless min < max.
    void SetRange(int32_t min, int32_t max);
    void SetPos(int32_t pos);

    int32_t GetMin() const { return m_nMin; }
    int32_t GetMax() const { return m_nMax; }
    int32_t GetPos() const { return m_nPos; }
    bool HasPieces() const { return m_bPieces != 0; }
    // Where the fill ends for the window's rectangle; the left edge for a range of no width.
    int32_t FillEnd() const;

private:
    void ClampPos();
    void PaintPieces(ICanvas* canvas, int32_t flags);
    void ReleaseImages();

    int32_t m_nMin = 0;
    int32_t m_nMax = 100;
    int32_t m_nPos = 0;
    int32_t m_bPieces = 0;
    IBitmap* m_pBarBitmap = nullptr;
    IBitmap* m_pHeadBitmap = nullptr;
    IBitmap* m_pBodyBitmap = nullptr;
    IBitmap* m_pTailBitmap = nullptr;
    IBitmap* m_pFlashBitmap = nullptr;
    int32_t m_aPieceRects[12];
};

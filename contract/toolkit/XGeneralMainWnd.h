#pragma once

#include "toolkit/XMainWnd.h"

// A framed top-level window: a background, a border and its text as a title.
class WNDSYS_API XGeneralMainWnd : public XMainWnd {
public:
    XGeneralMainWnd();
    ~XGeneralMainWnd() override;

    void OnEraseBkgnd(ICanvas* canvas, const WRect& rect) override;
    void OnDraw(ICanvas* canvas, const WRect& rect) override;
};

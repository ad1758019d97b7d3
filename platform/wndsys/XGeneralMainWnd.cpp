/*
 * Paints a framed main window over a plain background, with the window's text as a caption near
 * its top left corner.
 */
#include "toolkit/XGeneralMainWnd.h"

#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/ICanvas.h"

XGeneralMainWnd::XGeneralMainWnd() = default;

XGeneralMainWnd::~XGeneralMainWnd() = default;

void XGeneralMainWnd::OnEraseBkgnd(ICanvas* canvas, const WRect& rect) {
    // An alpha of 0 drops the plain fill and the base class's background together; OnDraw does not
    // test it and still paints frame and caption.
    if (canvas == nullptr || GetAlpha() == 0) {
        return;
    }
    canvas->FillRect(rect, wndsys::kFrameBackColor, 0, GetAlpha());
    // A bitmap or colour of the description goes over the plain background.
    XMainWnd::OnEraseBkgnd(canvas, rect);
}

void XGeneralMainWnd::OnDraw(ICanvas* canvas, const WRect&) {
    if (canvas == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    wndsys::DrawFrame(canvas, rc, wndsys::kFrameBorderColor);
    ITTFont* font = GetFont();
    if (font != nullptr && *GetText() != '\0') {
        canvas->DrawText(font, GetText(), AddClamped(rc.left, 6), AddClamped(rc.top, 4), wndsys::kTextColor,
                         &rc, 0);
    }
}

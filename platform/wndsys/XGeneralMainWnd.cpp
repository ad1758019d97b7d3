#include "toolkit/XGeneralMainWnd.h"

#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/ICanvas.h"

XGeneralMainWnd::XGeneralMainWnd() = default;

XGeneralMainWnd::~XGeneralMainWnd() = default;

void XGeneralMainWnd::OnEraseBkgnd(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr || GetAlpha() == 0) {
        return;
    }
    canvas->FillRect(rect, wndsys::kFrameBackColor, 0, GetAlpha());
    // A bitmap or colour of the description goes over the plain background.
    XMainWnd::OnEraseBkgnd(canvas, rect);
}

void XGeneralMainWnd::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    wndsys::DrawFrame(canvas, rect, wndsys::kFrameBorderColor);
    ITTFont* font = GetFont();
    if (font != nullptr && *GetText() != '\0') {
        canvas->DrawText(font, GetText(), AddClamped(rect.left, 6), AddClamped(rect.top, 4),
                         wndsys::kTextColor, &GetWindowRect(), 0);
    }
}

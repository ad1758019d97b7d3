/*
 * Draws the window's text as one vertically centred line, with no background or frame of its own;
 * without a font it paints nothing.
 */
#include "toolkit/XLabel.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"

XLabel::XLabel() = default;

XLabel::~XLabel() = default;

void XLabel::OnDraw(ICanvas* canvas, const WRect&) {
    ITTFont* font = GetFont();
    if (canvas == nullptr || font == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    const int32_t y = wndsys::CenteredTextTop(rc.top, RectHeight(rc), font);
    canvas->DrawText(font, GetText(), AddClamped(rc.left, 2), y, wndsys::kTextColor, &rc, 0);
}

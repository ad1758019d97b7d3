#include "toolkit/XLabel.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"

XLabel::XLabel() = default;

XLabel::~XLabel() = default;

void XLabel::OnDraw(ICanvas* canvas, const WRect& rect) {
    ITTFont* font = GetFont();
    if (canvas == nullptr || font == nullptr) {
        return;
    }
    const int32_t y = wndsys::CenteredTextTop(rect.top, RectHeight(rect), font);
    canvas->DrawText(font, GetText(), AddClamped(rect.left, 2), y, wndsys::kTextColor, &GetWindowRect(), 0);
}

/*
 * Draws an outline as four one-pixel fills and finds the top of a vertically centred line of text.
 */
#include "platform/wndsys/WindowDrawing.h"

#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"

namespace wndsys {

void DrawFrame(ICanvas* canvas, const WRect& rect, WPixel color) {
    if (rect.left >= rect.right || rect.top >= rect.bottom) {
        return;
    }
    canvas->FillRect(WRect{rect.left, rect.top, rect.right, rect.top + 1}, color, 0, 255);
    // The bottom edge is excluded, so a bottom of 20 puts this strip on row 19.
    canvas->FillRect(WRect{rect.left, rect.bottom - 1, rect.right, rect.bottom}, color, 0, 255);
    canvas->FillRect(WRect{rect.left, rect.top, rect.left + 1, rect.bottom}, color, 0, 255);
    canvas->FillRect(WRect{rect.right - 1, rect.top, rect.right, rect.bottom}, color, 0, 255);
}

int32_t CenteredTextTop(int64_t top, int64_t height, ITTFont* font) {
    if (font == nullptr) {
        return ClampToInt32(top);
    }
    return CenteredStart(top, height, font->GetHeight());
}

} // namespace wndsys

/*
 * Paints a text box as background, frame and one vertically centred line, and takes new text
 * through TypeText, which replaces the whole content.
 */
#include "toolkit/XEdit.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"

#include <cstring>

XEdit::XEdit() = default;

XEdit::~XEdit() = default;

void XEdit::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    canvas->FillRect(rect, wndsys::kEditBackColor, 0, 255);
    wndsys::DrawFrame(canvas, rc, wndsys::kEditBorderColor);
    if (ITTFont* font = GetFont()) {
        const int32_t y = wndsys::CenteredTextTop(rc.top, RectHeight(rc), font);
        const WPixel color = IsEnabled() ? wndsys::kTextColor : wndsys::kDisabledTextColor;
        canvas->DrawText(font, GetText(), AddClamped(rc.left, 3), y, color, &rc, 0);
    }
}

void XEdit::TypeText(const char* text) {
    if (!IsEnabled()) {
        return;
    }
    SetText(text);
    // The length in bytes is read back from the stored text, so a null argument emits 0; the
    // signal fires even if the text is unchanged.
    m_sigChange.emit(static_cast<int32_t>(std::strlen(GetText())));
}

Signal1& XEdit::GetChangeSignal() {
    return m_sigChange;
}

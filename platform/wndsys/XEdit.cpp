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
    canvas->FillRect(rect, wndsys::kEditBackColor, 0, 255);
    wndsys::DrawFrame(canvas, rect, wndsys::kEditBorderColor);
    if (ITTFont* font = GetFont()) {
        const int32_t y = wndsys::CenteredTextTop(rect.top, RectHeight(rect), font);
        const WPixel color = IsEnabled() ? wndsys::kTextColor : wndsys::kDisabledTextColor;
        canvas->DrawText(font, GetText(), AddClamped(rect.left, 3), y, color, &GetWindowRect(), 0);
    }
}

void XEdit::TypeText(const char* text) {
    if (!IsEnabled()) {
        return;
    }
    SetText(text);
    m_sigChange.emit(static_cast<int32_t>(std::strlen(GetText())));
}

Signal1& XEdit::GetChangeSignal() {
    return m_sigChange;
}

#include "toolkit/XEdit.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"

#include <algorithm>
#include <cstring>

namespace {

// The text starts this far right of the box's left edge; the caret stays this far inside its right.
constexpr int32_t kTextInset = 3;

} // namespace

XEdit::XEdit() = default;

XEdit::~XEdit() = default;

int32_t XEdit::OnMouseDown(int32_t, int32_t, WPoint) {
    if (!IsEnabled()) {
        return 0;
    }
    if (XDesktop* desktop = GetDesktop()) {
        XDesktop::Impl::Of(*desktop).TakeKeys(this);
    }
    return 1;
}

bool XEdit::TakesTyping() const {
    XDesktop* desktop = GetDesktop();
    return desktop != nullptr && XDesktop::Impl::Of(*desktop).KeyTargetAs<XEdit>() == this;
}

void XEdit::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    canvas->FillRect(rect, wndsys::kEditBackColor, 0, 255);
    wndsys::DrawFrame(canvas, rc, wndsys::kEditBorderColor);
    ITTFont* font = GetFont();
    if (font == nullptr) {
        return;
    }
    const int32_t y = wndsys::CenteredTextTop(rc.top, RectHeight(rc), font);
    const WPixel color = IsEnabled() ? wndsys::kTextColor : wndsys::kDisabledTextColor;
    const int32_t x = AddClamped(rc.left, kTextInset);
    canvas->DrawText(font, GetText(), x, y, color, &rc, 0);
    // A steady caret after the text, where typing adds to it; it does not blink, so that a
    // desktop nobody touches paints nothing. A text wider than the box keeps it at the right edge.
    if (TakesTyping()) {
        const int64_t right = int64_t{rc.right} - kTextInset;
        const int64_t caretX = std::min<int64_t>(int64_t{x} + font->GetTextWidth(GetText()), right);
        const int64_t top = std::max<int64_t>(y, int64_t{rc.top} + 2);
        const int64_t bottom = std::min<int64_t>(int64_t{y} + font->GetHeight(), int64_t{rc.bottom} - 2);
        if (caretX >= int64_t{rc.left} + 1 && top < bottom) {
            canvas->FillRect(ClampedRect(caretX, top, caretX + 1, bottom), wndsys::kTextColor, 0, 255);
        }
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

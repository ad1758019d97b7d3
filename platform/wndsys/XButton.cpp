/*
 * Turns a left press and release into a click signal and draws the button's face and caption.
 * OnMouseDown sets m_bPressed, without which OnMouseUp does nothing, and OnMouseExit clears it.
 * Each change of that flag invalidates the button, so that OnDraw can show the matching face
 * colour.
 */
#include "toolkit/XButton.h"

#include "platform/wndsys/WindowDrawing.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"

XButton::XButton() = default;

XButton::~XButton() = default;

int32_t XButton::OnMouseDown(int32_t button, int32_t, WPoint) {
    if (button != kMouseLeft || !IsEnabled()) {
        return 0;
    }
    if (!m_bPressed) {
        m_bPressed = true;
        InvalidRect();
    }
    return 1;
}

int32_t XButton::OnMouseUp(int32_t button, int32_t, WPoint point) {
    if (button != kMouseLeft || !m_bPressed) {
        return 0;
    }
    // Cleared ahead of the signal, as the button may be gone afterwards.
    m_bPressed = false;
    InvalidRect();
    if (IsEnabled() && PtInWindow(point)) {
        // A click may destroy the button; nothing of it is touched after the signal.
        m_sigClick.emit();
    }
    return 1;
}

int32_t XButton::OnMouseExit() {
    // Leaving drops the press, so coming back and releasing does not click.
    if (m_bPressed) {
        m_bPressed = false;
        InvalidRect();
    }
    return 0;
}

void XButton::OnDraw(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    // A button with a bitmap shows the bitmap as its face.
    if (GetBitmap() == nullptr) {
        canvas->FillRect(rect, m_bPressed ? wndsys::kButtonPressedColor : wndsys::kButtonFaceColor, 0, 255);
        wndsys::DrawFrame(canvas, rc, wndsys::kButtonBorderColor);
    }
    ITTFont* font = GetFont();
    if (font == nullptr) {
        return;
    }
    const char* text = GetText();
    // Centred in the window rectangle rather than in the rect passed in, so the caption's place
    // does not depend on the latter.
    const int32_t x = CenteredStart(rc.left, RectWidth(rc), font->GetTextWidth(text));
    const int32_t y = wndsys::CenteredTextTop(rc.top, RectHeight(rc), font);
    const WPixel color = IsEnabled() ? wndsys::kTextColor : wndsys::kDisabledTextColor;
    canvas->DrawText(font, text, x, y, color, &rc, 0);
}

Signal0& XButton::GetClickSignal() {
    return m_sigClick;
}

/*
 * Shows a box of coloured text lines that sizes itself to its content. SetText splits the text
 * into m_Lines, measures them with the font set at that moment and resizes the window; OnDraw
 * paints the stored lines without parsing again. Show keeps the present size and changes the
 * place, so the text should be set before it. Show and Hide also tell the desktop's observer, when
 * there is a desktop with one.
 */
#include "toolkit/XToolTip.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XDesktop.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// A tooltip without a font is sized as if every byte were this wide and every line this high.
constexpr int32_t kFallbackCharWidth = 6;
constexpr int32_t kFallbackLineHeight = 12;
constexpr int32_t kPaddingX = 4;
constexpr int32_t kPaddingY = 3;

constexpr std::string_view kYellowTag = "[yc]";
constexpr std::string_view kWhiteTag = "[wc]";

} // namespace

XToolTip::XToolTip() {
    SetVisible(false);
}

XToolTip::~XToolTip() = default;

void XToolTip::OnEraseBkgnd(ICanvas* canvas, const WRect& rect) {
    if (canvas == nullptr || GetAlpha() == 0) {
        return;
    }
    canvas->FillRect(rect, wndsys::kToolTipBackColor, 0, GetAlpha());
}

void XToolTip::OnDraw(ICanvas* canvas, const WRect& rect) {
    ITTFont* font = GetFont();
    if (canvas == nullptr || font == nullptr) {
        return;
    }
    const WRect& rc = GetWindowRect();
    const int32_t lineHeight = font->GetHeight();
    int64_t y = int64_t{rc.top} + kPaddingY;
    for (const Line& line : m_Lines) {
        // The lines run downwards, so once one starts below the painted part the rest do too.
        // Lines above the part are skipped, but still move y on.
        if (y >= rect.bottom) {
            break;
        }
        if (y + lineHeight > rect.top) {
            canvas->DrawText(font, line.strText.c_str(), AddClamped(rc.left, kPaddingX), ClampToInt32(y),
                             line.clrText, &rc, 0);
        }
        y += lineHeight;
    }
}

// Splits and measures again even when the text is the same, so a repeated call after a font change
// brings the size up to date.
void XToolTip::SetText(const char* text) {
    XWindow::SetText(text);
    m_Lines.clear();
    // Lines end at LF, a CR before the LF belonging to the end; the text's last end of line
    // starts no line of its own.
    std::string_view rest = GetText();
    // A colour holds until another tag changes it: three lines [yc]A, B and [wc]C come out as
    // yellow A, yellow B and white C.
    WPixel color = wndsys::kWhiteTextColor;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        // Without a further LF, end is npos and substr takes the whole rest as the last line.
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (end != std::string_view::npos && !line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.starts_with(kYellowTag)) {
            color = wndsys::kYellowTextColor;
            // One tag is taken off, and only at the very start of a line; a second one right
            // behind it stays in the text.
            line.remove_prefix(kYellowTag.size());
        } else if (line.starts_with(kWhiteTag)) {
            color = wndsys::kWhiteTextColor;
            line.remove_prefix(kWhiteTag.size());
        }
        // Empty lines between two LFs are kept and take up a full line's height.
        m_Lines.push_back(Line{std::string(line), color});
    }

    // Without a font, two lines of 5 and 10 bytes give a width of 10 * 6 + 2 * 4 = 68 and a height
    // of 2 * 12 + 2 * 3 = 30.
    ITTFont* font = GetFont();
    int64_t widest = 0;
    for (const Line& line : m_Lines) {
        const int64_t width = font != nullptr
                                  ? font->GetTextWidth(line.strText.c_str())
                                  : static_cast<int64_t>(line.strText.size()) * kFallbackCharWidth;
        widest = std::max(widest, width);
    }
    const int64_t lineHeight = font != nullptr ? font->GetHeight() : kFallbackLineHeight;
    const WRect& rc = GetWindowRect();
    // Kept whole at the end of the range: the one tooltip serves every window, and one shown far out
    // must not leave a cut size for the next.
    SetWindowPos(RectOfSize(rc.left, rc.top, widest + 2 * kPaddingX,
                            static_cast<int64_t>(m_Lines.size()) * lineHeight + 2 * kPaddingY));
}

void XToolTip::SetTextLines(const char* text) {
    SetText(text);
}

void XToolTip::Show(int32_t x, int32_t y, const XWindow* owner) {
    m_pOwner = owner;
    const WRect& rc = GetWindowRect();
    SetWindowPos(RectOfSize(x, y, RectWidth(rc), RectHeight(rc)));
    SetVisible(true);
    XDesktop* desktop = GetDesktop();
    if (IDesktopObserver* observer =
            desktop != nullptr ? XDesktop::Impl::Of(*desktop).m_pObserver : nullptr) {
        // The observer gets the point asked for, not the window's corner read back, and hears of
        // each call, even if the tooltip was already showing.
        observer->OnToolTipShow(GetText(), WPoint{x, y});
    }
}

void XToolTip::Hide() {
    // Dropped before the check, so no owner is left behind even if the tooltip is already hidden.
    // The observer, in contrast, hears only of a change from shown to hidden.
    m_pOwner = nullptr;
    if (!IsShown()) {
        return;
    }
    SetVisible(false);
    XDesktop* desktop = GetDesktop();
    if (IDesktopObserver* observer =
            desktop != nullptr ? XDesktop::Impl::Of(*desktop).m_pObserver : nullptr) {
        observer->OnToolTipHide();
    }
}

bool XToolTip::IsShown() const {
    return IsVisible();
}

const XWindow* XToolTip::GetOwner() const {
    return m_pOwner;
}

int32_t XToolTip::GetLineCount() const {
    return static_cast<int32_t>(m_Lines.size());
}

const char* XToolTip::GetLineText(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_Lines.size()) {
        return nullptr;
    }
    return m_Lines[static_cast<size_t>(index)].strText.c_str();
}

WPixel XToolTip::GetLineColor(int32_t index) const {
    // An index out of range gives white, the colour SetText starts with.
    if (index < 0 || static_cast<size_t>(index) >= m_Lines.size()) {
        return wndsys::kWhiteTextColor;
    }
    return m_Lines[static_cast<size_t>(index)].clrText;
}

#include "sandbox/play/ChatPanel.h"

#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/text/Gbk.h"
#include "toolkit/ITTFont.h"

namespace sandbox {

namespace {

constexpr WPixel kBack = MakeWPixel(12, 14, 22);
constexpr WPixel kRule = MakeWPixel(70, 74, 90);
// The colour the client gives the team's system lines.
constexpr WPixel kText = MakeWPixel(255, 226, 120);

} // namespace

bool ChatPanel::TakeChanged() {
    const bool changed = m_bChanged;
    m_bChanged = false;
    return changed;
}

void ChatPanel::OnTraceRecord(const TraceRecord& record) {
    if (record.kind != TraceKind::ChatLine) {
        return;
    }
    // The record's text is the line as a reader sees it: bytes that were no GBK stay escaped.
    m_Lines.push_back(Utf8ToGbk(record.text).value_or(std::string()));
    if (m_Lines.size() > static_cast<size_t>(kLines)) {
        m_Lines.pop_front();
    }
    m_bChanged = true;
}

void ChatPanel::Paint(CSurface& surface, int32_t top) const {
    CSurfaceCanvas canvas(surface);
    const WRect panel{0, top, surface.GetWidth(), top + kHeight};
    canvas.FillRect(panel, kBack, 0, 255);
    canvas.FillRect(WRect{0, top, surface.GetWidth(), top + 1}, kRule, 0, 255);
    const int32_t inset = (kLineHeight - m_pFont->GetHeight()) / 2;
    int32_t y = top + 4;
    for (const std::string& line : m_Lines) {
        const WRect clip{6, y, surface.GetWidth() - 6, y + kLineHeight};
        canvas.DrawText(m_pFont, line.c_str(), 6, y + inset, kText, &clip, kTextShadow);
        y += kLineHeight;
    }
}

} // namespace sandbox

#pragma once

#include "sandbox/screen/Screen.h"
#include "sandbox/trace/Trace.h"

#include <cstdint>
#include <deque>
#include <string>

class CSurface;
class ITTFont;

namespace sandbox {

// The chat box under the desktop: the last chat lines the module showed, oldest at the top, as
// the trace tells them. The same panel goes under the desktop in `shot` pictures when asked.
class ChatPanel final : public ITraceListener, public IShotFooter {
public:
    static constexpr int32_t kLines = 5;
    static constexpr int32_t kLineHeight = 16;
    static constexpr int32_t kHeight = kLines * kLineHeight + 6;

    explicit ChatPanel(ITTFont* font) : m_pFont(font) {}

    // The shown lines in GBK, oldest first.
    const std::deque<std::string>& Lines() const { return m_Lines; }
    // Whether a line came since the last call.
    bool TakeChanged();

    void OnTraceRecord(const TraceRecord& record) override;

    int32_t Height() const override { return kHeight; }
    // The panel across the surface's width, from `top` down.
    void Paint(CSurface& surface, int32_t top) const override;

private:
    ITTFont* m_pFont;
    std::deque<std::string> m_Lines;
    bool m_bChanged = false;
};

} // namespace sandbox

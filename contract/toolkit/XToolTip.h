#pragma once

#include "toolkit/XWindow.h"

#include <string>
#include <vector>

// The desktop's tooltip. Its text is lines separated by CR LF; a line that starts with "[yc]" is
// drawn yellow and one that starts with "[wc]" white (the tag is not shown); other lines keep the
// colour of the line before (white for the first).
class WNDSYS_API XToolTip : public XWindow {
public:
    XToolTip();
    ~XToolTip() override;

    void OnEraseBkgnd(ICanvas* canvas, const WRect& rect) override;
    void OnDraw(ICanvas* canvas, const WRect& rect) override;

    // Sets the raw text (GetText), splits it into its lines and sizes the tooltip to them. It
    // hides XWindow::SetText, so a tooltip's text always comes with its lines.
    void SetText(const char* text);
    // The same as SetText.
    void SetTextLines(const char* text);
    // Shows it with its top-left corner at (x, y), desktop coordinates, for the owner: the tooltip
    // hides when the pointer leaves the owner, when the owner hides or goes. Without an owner it
    // stays until hidden.
    void Show(int32_t x, int32_t y, const XWindow* owner = nullptr);
    void Hide();
    bool IsShown() const;
    const XWindow* GetOwner() const;

    int32_t GetLineCount() const;
    // The line's text without its tag; null when the index names no line.
    const char* GetLineText(int32_t index) const;
    WPixel GetLineColor(int32_t index) const;

private:
    struct Line {
        std::string strText;
        WPixel clrText;
    };

    std::vector<Line> m_Lines;
    const XWindow* m_pOwner = nullptr;
};

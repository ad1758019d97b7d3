#pragma once

#include "toolkit/Signal.h"
#include "toolkit/XWindow.h"

// A push button: a press and a release over an enabled button raise the click signal.
class WNDSYS_API XButton : public XWindow {
public:
    XButton();
    ~XButton() override;

    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseUp(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseExit() override;
    void OnDraw(ICanvas* canvas, const WRect& rect) override;

    Signal0& GetClickSignal();

private:
    Signal0 m_sigClick;
    bool m_bPressed = false;
};

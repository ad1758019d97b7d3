#pragma once

#include "toolkit/XWindow.h"

// A top-level window whose pointer handlers pass each event on to the child under the point
// (ChildAt). A window that overrides a handler and does not call these keeps the event.
class WNDSYS_API XMainWnd : public XWindow {
public:
    XMainWnd();
    ~XMainWnd() override;

    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseUp(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point) override;
};

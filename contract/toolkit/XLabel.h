#pragma once

#include "toolkit/XWindow.h"

// A line of static text.
class WNDSYS_API XLabel : public XWindow {
public:
    XLabel();
    ~XLabel() override;

    void OnDraw(ICanvas* canvas, const WRect& rect) override;
};

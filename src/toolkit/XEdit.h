#pragma once

#include "toolkit/Signal.h"
#include "toolkit/XWindow.h"

// A one-line edit box. SetText (from XWindow) changes the text quietly; TypeText changes it as the
// user's typing does and raises the change signal with the new text's length.
class WNDSYS_API XEdit : public XWindow {
public:
    XEdit();
    ~XEdit() override;

    void OnDraw(ICanvas* canvas, const WRect& rect) override;

    // Ignored while the box is disabled.
    void TypeText(const char* text);
    Signal1& GetChangeSignal();

private:
    Signal1 m_sigChange;
};

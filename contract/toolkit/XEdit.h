#pragma once

#include "toolkit/Signal.h"
#include "toolkit/XWindow.h"

// A one-line edit box. SetText (from XWindow) changes the text quietly; TypeText changes it as the
// user's typing does and raises the change signal with the new text's length. A press on an
// enabled box makes it the one the desktop's typing goes to, and that box shows a caret after its
// text while it is shown and enabled.
class WNDSYS_API XEdit : public XWindow {
public:
    XEdit();
    ~XEdit() override;

    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    void OnDraw(ICanvas* canvas, const WRect& rect) override;

    // True while the desktop's typing goes to this box: it took the last press, and it is shown
    // and enabled.
    bool TakesTyping() const;

    // Ignored while the box is disabled.
    void TypeText(const char* text);
    Signal1& GetChangeSignal();

private:
    Signal1 m_sigChange;
};

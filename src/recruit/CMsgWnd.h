#pragma once

#include "tavrel/Listeners.h"
#include "toolkit/XGeneralMainWnd.h"

#include <cstdint>

class IResObject;
class XWindow;

// The framed dialog that also takes the UI router's messages; the recruit board and the
// recruit-conditions dialog derive from it.
class CMsgWnd : public XGeneralMainWnd, public IMsgSink {
public:
    CMsgWnd();
    ~CMsgWnd() override;

    // The pointer reaches the dialog's controls, and through their signals the module, from here.
    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseUp(int32_t button, int32_t flags, WPoint point) override;
    int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point) override;

protected:
    // The creation steps both dialogs share: the dialog from its description under the game
    // desktop, then child i of the description into children[i], in order. False at the first
    // failure; controls already built stay with the dialog.
    bool CreateFromRes(IResObject* res, XWindow* const* children, int32_t count);
    // After the dialog's own steps, before its signals are connected.
    void FinishCreate();
};

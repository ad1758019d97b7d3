#pragma once

#include "toolkit/Geometry.h"
#include "toolkit/WndSysApi.h"
#include "toolkit/XDesktop.h"

#include <cstdint>

class CSurfaceCanvas;
class ICanvas;
class ITTFont;
class XWindow;

// Told of what the desktop does that a host may want to show or trace.
class IDesktopObserver {
public:
    virtual void OnToolTipShow(const char* text, WPoint at) = 0;
    virtual void OnToolTipHide() = 0;
    virtual void OnAxisAdd(int32_t intervalMs) = 0;
    // Only for a removal that ended a registration.
    virtual void OnAxisRemove() = 0;

protected:
    ~IDesktopObserver() = default;
};

// The desktop as its host has it. The host makes it, feeds it the pointer, the keys and the clock,
// and paints it; the windows on it see an XDesktop. It adds no state of its own, so that the
// desktop the windows see is the whole of it.
class WNDSYS_API GameDesktop final : public XDesktop {
public:
    GameDesktop(int32_t width, int32_t height);
    ~GameDesktop() override;

    // The font windows get when their description names none; never null.
    ITTFont* GetDefaultFont();

    // The top-level window under the point: the topmost visible one that is not transparent there.
    XWindow* TopLevelAt(WPoint point);
    XWindow* GetActiveWindow() const;
    // Deactivates the active window, raises the new one to the top and activates it. Null leaves
    // no window active.
    void Activate(XWindow* window);

    // The pointer. A move gives exit to every window the pointer left (innermost first) and enter
    // to every window it came into (outermost first), then the move to the top-level window under
    // it. A press hides the tooltip and activates that window first.
    void PointerMove(WPoint point);
    void PointerDown(int32_t button, WPoint point);
    void PointerUp(int32_t button, WPoint point);
    // The wheel turned by notches at the point (the pointer moves there first): toward the user
    // (down) when positive. The innermost enabled list box under the pointer scrolls kWheelLines
    // lines a notch; nothing else takes the wheel.
    static constexpr int32_t kWheelLines = 3;
    void PointerWheel(WPoint point, int32_t notches);
    WPoint GetPointer() const;
    // Goes to the active window's OnEscape.
    void KeyEscape();
    // Typing goes to the edit box that took the last press, while it is shown and enabled: KeyText
    // adds GBK text at its end, KeyBackspace takes its last character away, each as the user's
    // typing does (XEdit::TypeText). Nothing happens without such a box: a window that keeps a
    // press to itself, not handing it to the edit box under the pointer, leaves none.
    void KeyText(const char* text);
    void KeyBackspace();
    // The arrow keys scroll the list box that took the last press by a line, while it is shown and
    // enabled.
    void KeyArrowUp();
    void KeyArrowDown();

    // Paints every visible top-level window bottom to top, then the tooltip.
    void Paint(ICanvas* canvas);
    // Paints only what lies in the update rectangle, leaving there the pixels that a full paint
    // would: the canvas is clipped to it for the paint (within the clip it had), windows outside
    // it are skipped and the others' handlers get the part of them inside it. The host paints its
    // own background there first, as it does under a full paint.
    void Paint(CSurfaceCanvas& canvas, const WRect& update);
    // The union of what was invalidated since the last TakeDirty, cut to the desktop; false when
    // nothing on the desktop was.
    bool TakeDirty(WRect* rect);
    // Invalidations since the desktop was made.
    uint64_t GetInvalidationCount() const;

    // The time axis runs on the host's clock: SetTime moves it (timers do not fire), RunTimers
    // fires every timer due up to now in time order, NextTimerDue is -1 when none is registered.
    void SetTime(int64_t nowMs);
    int64_t GetTime() const;
    int64_t NextTimerDue() const;
    void RunTimers(int64_t nowMs);

    void SetObserver(IDesktopObserver* observer);
    IDesktopObserver* GetObserver() const;
};

namespace wndsys {

// The desktop that CWndSysHelper::GetGameDesktop gives the module's windows; null takes it away.
WNDSYS_API void SetGameDesktop(XDesktop* desktop);

} // namespace wndsys

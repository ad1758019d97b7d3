#pragma once

#include "platform/wndsys/TimeAxis.h"
#include "platform/wndsys/WindowGeometry.h"
#include "toolkit/XDesktop.h"
#include "toolkit/XToolTip.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

class ICanvas;
class IDesktopObserver;

namespace wndsys {

// The part that two rectangles share; empty (possibly inverted) when they do not meet.
inline WRect IntersectRect(const WRect& a, const WRect& b) {
    return WRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

} // namespace wndsys

// What the desktop keeps besides its child list, and what the windows and the host's side of the
// desktop do with it. Every window it remembers lies on the desktop, and Forget drops a window and
// everything inside it before any of them can go away.
class TOOLKIT_LOCAL XDesktop::Impl {
public:
    explicit Impl(XDesktop& desktop) : m_Desktop(desktop), m_TimeAxis(*this) {}

    static Impl& Of(const XDesktop& desktop) { return *desktop.m_pImpl; }

    // Keeps a pointer that a handler's code might outlive: forgetting the window nulls it.
    class Watch {
    public:
        Watch(Impl& impl, XWindow*& window) : m_Impl(impl) { m_Impl.m_Watches.push_back(&window); }
        ~Watch() { m_Impl.m_Watches.pop_back(); }
        Watch(const Watch&) = delete;
        Watch& operator=(const Watch&) = delete;

    private:
        Impl& m_Impl;
    };

    // A window that is going away: forget it as active, hovered or timer listener, and hide the
    // tooltip it showed.
    void ForgetWindow(XWindow* window);
    // Hides the system tooltip when the window, or a window inside it, showed it.
    void HideToolTipOf(const XWindow* window);
    // Deactivates the active window, raises the new one to the top and activates it.
    void Activate(XWindow* window);
    void RaiseToTop(XWindow* window);
    // Keeps the part of the rectangle that lies on the desktop.
    void AddDirty(const WRect& rect);
    // Paints every visible top-level window bottom to top, then the tooltip; with an update
    // rectangle, only what lies in it (the canvas drawing nothing outside it).
    void Paint(ICanvas* canvas, const WRect* update);
    // Gives exit to the windows the pointer left and enter to those it came into.
    void UpdateHover(WPoint point);
    // A control that took a press takes the keys: typing for an edit box, the arrows for a list
    // box. The old and the new one are marked for painting, as an edit box shows its caret; during
    // a press that is left to the press's end, so that a control pressed again is marked once.
    void TakeKeys(XWindow* window);
    // The key target when it is of the kind, enabled and shown with every window around it.
    template <class Control> Control* KeyTargetAs() const;
    // Whether the window and every window around it up to the desktop show.
    bool ShowsOnDesktop(const XWindow* window) const;
    // A window on the desktop changed place, joined, left or was raised: the bounds of the
    // desktop's windows are taken again at the next paint.
    void NoteLayout() { ++m_nLayout; }
    // Grows bounds by all that the window and every window inside it may paint: rectangles and
    // overhangs, of the shown windows only or of all.
    static void AddTreeBounds(const XWindow& window, WRect& bounds, bool shownOnly);

    XDesktop& m_Desktop;
    std::unique_ptr<XToolTip> m_pToolTip;
    wndsys::TimeAxis m_TimeAxis;
    IDesktopObserver* m_pObserver = nullptr;
    XWindow* m_pActive = nullptr;
    // The control that took the last press: where typing goes when it is an edit box, and the
    // arrow keys when it is a list box.
    XWindow* m_pKeyTarget = nullptr;
    // Presses being routed, one inside another when a handler presses again.
    int32_t m_nPressDepth = 0;
    // The windows under the pointer, the top-level one first, each the parent of the next.
    std::vector<XWindow*> m_Hover;
    // The chain a pointer move is entering, while its enter and exit handlers run.
    std::vector<XWindow*> m_PendingHover;
    std::vector<XWindow**> m_Watches;
    WPoint m_ptPointer{0, 0};
    WRect m_rcDirty{0, 0, 0, 0};
    bool m_bDirty = false;
    uint64_t m_nInvalidations = 0;
    uint64_t m_nLayout = 0;

private:
    // Drops the window and everything inside it from what the desktop remembers.
    void Forget(XWindow* window);
    // For each of the desktop's windows in their order, all that it and every window inside it
    // may paint (rectangles and overhangs), as of m_nBoundsLayout; a paint of part of the desktop
    // passes a window whose bounds miss the part with one compare, rather than entering each
    // window inside it.
    void TakeTreeBounds();
    std::vector<std::pair<const XWindow*, WRect>> m_TreeBounds;
    uint64_t m_nBoundsLayout = ~uint64_t{0};
};

template <class Control> Control* XDesktop::Impl::KeyTargetAs() const {
    auto* control = dynamic_cast<Control*>(m_pKeyTarget);
    return control != nullptr && control->IsEnabled() && ShowsOnDesktop(control) ? control : nullptr;
}

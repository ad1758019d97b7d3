#include "platform/win/PlatformState.h"
#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/XListBox.h"

namespace {

// The topmost visible child holding the point; whether it is transparent there does not matter.
XWindow* TopmostChildHolding(XWindow* parent, WPoint point) {
    for (int32_t i = parent->GetChildCount(); i > 0; --i) {
        XWindow* child = parent->GetChild(i - 1);
        if (child != nullptr && child->IsVisible() && child->PtInWindow(point)) {
            return child;
        }
    }
    return nullptr;
}

bool SamePoint(WPoint a, WPoint b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

void XDesktop::Impl::UpdateHover(WPoint point) {
    m_PendingHover.clear();
    for (XWindow* w = m_Desktop.ChildAt(point); w != nullptr; w = TopmostChildHolding(w, point)) {
        m_PendingHover.push_back(w);
    }
    size_t common = 0;
    while (common < m_Hover.size() && common < m_PendingHover.size() &&
           m_Hover[common] == m_PendingHover[common]) {
        ++common;
    }
    // Both chains stay in the desktop while the handlers run, so that a window a handler destroys
    // or moves away drops out of them. The hover chain is always the start of the pending one.
    while (m_Hover.size() > common) {
        XWindow* left = m_Hover.back();
        m_Hover.pop_back();
        left->OnMouseExit();
        // The exit handler may have destroyed the window: only its address is compared here.
        HideToolTipOf(left);
    }
    while (m_Hover.size() < m_PendingHover.size()) {
        XWindow* entered = m_PendingHover[m_Hover.size()];
        m_Hover.push_back(entered);
        entered->OnMouseEnter();
    }
    m_PendingHover.clear();
}

void GameDesktop::PointerMove(WPoint point) {
    Impl& impl = Impl::Of(*this);
    impl.m_ptPointer = point;
    WinSetCursorPosition(point);
    impl.UpdateHover(point);
    if (XWindow* top = TopLevelAt(point)) {
        top->OnMouseMove(0, 0, point);
    }
}

void GameDesktop::PointerDown(int32_t button, WPoint point) {
    Impl& impl = Impl::Of(*this);
    if (!SamePoint(point, impl.m_ptPointer)) {
        impl.m_ptPointer = point;
        WinSetCursorPosition(point);
        impl.UpdateHover(point);
    }
    // A press puts the tooltip away, as it would cover what the press opens (a menu, a dialog).
    impl.m_pToolTip->Hide();
    impl.Activate(TopLevelAt(point));
    // The control that takes the press takes the keys; a press that none takes leaves none.
    XWindow* before = impl.m_pKeyTarget;
    Impl::Watch watch(impl, before);
    impl.m_pKeyTarget = nullptr;
    ++impl.m_nPressDepth;
    // Looked up again: activation handlers may have shown, hidden or destroyed windows.
    if (XWindow* top = TopLevelAt(point)) {
        top->OnMouseDown(button, 0, point);
    }
    --impl.m_nPressDepth;
    if (impl.m_pKeyTarget != before) {
        if (before != nullptr) {
            before->InvalidRect();
        }
        if (impl.m_pKeyTarget != nullptr) {
            impl.m_pKeyTarget->InvalidRect();
        }
    }
}

void GameDesktop::PointerWheel(WPoint point, int32_t notches) {
    Impl& impl = Impl::Of(*this);
    if (!SamePoint(point, impl.m_ptPointer)) {
        impl.m_ptPointer = point;
        WinSetCursorPosition(point);
        impl.UpdateHover(point);
    }
    // The innermost list box under the pointer scrolls; the windows around it take no wheel.
    for (size_t i = impl.m_Hover.size(); i > 0; --i) {
        auto* list = dynamic_cast<XListBox*>(impl.m_Hover[i - 1]);
        if (list != nullptr && list->IsEnabled() && impl.ShowsOnDesktop(list)) {
            list->ScrollLines(ClampToInt32(int64_t{notches} * kWheelLines));
            return;
        }
    }
}

void GameDesktop::PointerUp(int32_t button, WPoint point) {
    Impl& impl = Impl::Of(*this);
    if (!SamePoint(point, impl.m_ptPointer)) {
        impl.m_ptPointer = point;
        WinSetCursorPosition(point);
        impl.UpdateHover(point);
    }
    if (XWindow* top = TopLevelAt(point)) {
        top->OnMouseUp(button, 0, point);
    }
}

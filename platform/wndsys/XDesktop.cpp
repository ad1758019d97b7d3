#include "toolkit/XDesktop.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/WindowGeometry.h"
#include "platform/wndsys/WindowList.h"
#include "toolkit/CWndSysHelper.h"
#include "toolkit/ICanvas.h"

#include <algorithm>

namespace {

// Grows bounds by a rectangle; an empty rectangle paints nothing and adds nothing.
void AddBounds(WRect& bounds, const WRect& rect) {
    if (wndsys::IsEmptyRect(rect)) {
        return;
    }
    bounds = wndsys::IsEmptyRect(bounds) ? rect : wndsys::UnionRect(bounds, rect);
}

void Truncate(std::vector<XWindow*>& chain, const XWindow* root) {
    const auto it = std::find_if(chain.begin(), chain.end(),
                                 [root](const XWindow* w) { return wndsys::IsWithin(w, root); });
    chain.erase(it, chain.end());
}

} // namespace

void XDesktop::Impl::Forget(XWindow* window) {
    if (window == nullptr) {
        return;
    }
    if (m_pActive != nullptr && wndsys::IsWithin(m_pActive, window)) {
        m_pActive = nullptr;
    }
    if (m_pKeyTarget != nullptr && wndsys::IsWithin(m_pKeyTarget, window)) {
        m_pKeyTarget = nullptr;
    }
    Truncate(m_Hover, window);
    Truncate(m_PendingHover, window);
    for (XWindow** watched : m_Watches) {
        if (*watched != nullptr && wndsys::IsWithin(*watched, window)) {
            *watched = nullptr;
        }
    }
}

void XDesktop::Impl::ForgetWindow(XWindow* window) {
    Forget(window);
    HideToolTipOf(window);
}

void XDesktop::Impl::HideToolTipOf(const XWindow* window) {
    XToolTip* tip = m_pToolTip.get();
    if (window != nullptr && tip != nullptr && tip->IsShown() && wndsys::IsWithin(tip->GetOwner(), window)) {
        tip->Hide();
    }
}

void XDesktop::Impl::TakeKeys(XWindow* window) {
    if (window == m_pKeyTarget || (window != nullptr && window->GetDesktop() != &m_Desktop)) {
        return;
    }
    XWindow* old = m_pKeyTarget;
    m_pKeyTarget = window;
    if (m_nPressDepth > 0) {
        return;
    }
    if (old != nullptr) {
        old->InvalidRect();
    }
    if (window != nullptr) {
        window->InvalidRect();
    }
}

bool XDesktop::Impl::ShowsOnDesktop(const XWindow* window) const {
    for (const XWindow* w = window; w != &m_Desktop; w = w->GetParent()) {
        if (w == nullptr || !w->IsVisible()) {
            return false;
        }
    }
    return true;
}

void XDesktop::Impl::Activate(XWindow* window) {
    if (window == m_pActive) {
        // Whatever was shown or raised since, the active window comes on top again.
        if (window != nullptr) {
            RaiseToTop(window);
        }
        return;
    }
    if (window != nullptr && (window == &m_Desktop || window->GetDesktop() != &m_Desktop)) {
        return;
    }
    const bool wanted = window != nullptr;
    Watch watch(*this, window);
    // A deactivation handler may activate another window; that one is deactivated in turn, so that
    // every activation the handlers see is paired and the window asked for ends up active.
    while (m_pActive != nullptr && m_pActive != window) {
        XWindow* old = m_pActive;
        m_pActive = nullptr;
        old->OnActivate(false);
        if (wanted && window == nullptr) {
            return;
        }
    }
    if (window == nullptr || m_pActive == window) {
        return;
    }
    RaiseToTop(window);
    m_pActive = window;
    window->OnActivate(true);
}

void XDesktop::Impl::RaiseToTop(XWindow* window) {
    if (window == nullptr || window == &m_Desktop || window->GetDesktop() != &m_Desktop) {
        return;
    }
    std::vector<XWindow*>& list = window->m_pParent->m_Children;
    const auto it = std::find(list.begin(), list.end(), window);
    if (it == list.end() || it + 1 == list.end()) {
        return;
    }
    std::rotate(it, it + 1, list.end());
    NoteLayout();
    if (window->IsVisible()) {
        window->InvalidRect();
    }
}

void XDesktop::Impl::AddDirty(const WRect& rect) {
    ++m_nInvalidations;
    // What lies off the desktop never shows, so it needs no paint.
    const WRect shown = wndsys::IntersectRect(rect, m_Desktop.GetWindowRect());
    if (wndsys::IsEmptyRect(shown)) {
        return;
    }
    m_rcDirty = m_bDirty ? wndsys::UnionRect(m_rcDirty, shown) : shown;
    m_bDirty = true;
}

void XDesktop::Impl::AddTreeBounds(const XWindow& window, WRect& bounds, bool shownOnly) {
    if (shownOnly && !window.m_bVisible) {
        return;
    }
    AddBounds(bounds, window.m_rcWindow);
    if (!wndsys::IsEmptyRect(window.m_rcOverhang)) {
        AddBounds(bounds,
                  OffsetRectClamped(window.m_rcOverhang, window.m_rcWindow.left, window.m_rcWindow.top));
    }
    for (const XWindow* child : window.m_Children) {
        AddTreeBounds(*child, bounds, shownOnly);
    }
}

void XDesktop::Impl::TakeTreeBounds() {
    const std::vector<XWindow*>& windows = static_cast<XWindow&>(m_Desktop).m_Children;
    m_TreeBounds.clear();
    for (const XWindow* window : windows) {
        WRect bounds{0, 0, 0, 0};
        // Hidden windows too: showing one changes no bounds.
        AddTreeBounds(*window, bounds, false);
        m_TreeBounds.emplace_back(window, bounds);
    }
    m_nBoundsLayout = m_nLayout;
}

void XDesktop::Impl::Paint(ICanvas* canvas, const WRect* update) {
    if (canvas == nullptr) {
        return;
    }
    // A window that paints outside its rectangle (a name above a frame) says so with its
    // overhang; a window whose bounds, everything inside it included, miss the update has nothing
    // to paint there and is passed.
    if (update != nullptr && m_nBoundsLayout != m_nLayout) {
        TakeTreeBounds();
    }
    const std::vector<XWindow*>& windows = static_cast<XWindow&>(m_Desktop).m_Children;
    size_t i = 0;
    while (i < windows.size()) {
        XWindow* window = windows[i];
        bool visible = window->m_bVisible;
        // Read again on every step: a window's paint may move windows about.
        if (visible && update != nullptr && m_nBoundsLayout == m_nLayout && i < m_TreeBounds.size() &&
            m_TreeBounds[i].first == window) {
            const WRect shared = wndsys::IntersectRect(m_TreeBounds[i].second, *update);
            visible = !wndsys::IsEmptyRect(shared);
        }
        if (visible) {
            window->m_pPaintArea = update;
            canvas->BeginWindow(window);
            window->OnPaint(canvas);
            canvas->EndWindow(window);
        }
        i = wndsys::IndexAfter(windows, i, window);
        // A window that left the desktop during its paint had the area cleared as it left.
        if (visible && i > 0 && windows[i - 1] == window) {
            window->m_pPaintArea = nullptr;
        }
    }
    XToolTip* tip = m_pToolTip.get();
    if (tip->IsShown()) {
        tip->m_pPaintArea = update;
        canvas->BeginWindow(tip);
        tip->OnPaint(canvas);
        canvas->EndWindow(tip);
        tip->m_pPaintArea = nullptr;
    }
}

XDesktop::XDesktop(int32_t width, int32_t height) : m_pImpl(std::make_unique<Impl>(*this)) {
    SetWindowPos(WRect{0, 0, width, height});
    m_pImpl->m_pToolTip = std::make_unique<XToolTip>();
    XToolTip* tip = m_pImpl->m_pToolTip.get();
    tip->SetFont(wndsys::GetToolkitFont(wndsys::kDefaultFontSize));
    // The tooltip reaches the desktop through its parent but stays out of the child list, so that
    // neither painting nor the pointer meets it among the windows.
    static_cast<XWindow*>(tip)->m_pParent = this;
    // Setting up is not an invalidation.
    m_pImpl->m_bDirty = false;
    m_pImpl->m_nInvalidations = 0;
}

XDesktop::~XDesktop() {
    CWndSysHelper helper;
    if (helper.GetGameDesktop() == this) {
        wndsys::SetGameDesktop(nullptr);
    }
    m_pImpl->m_pToolTip.reset();
    // The desktop is still whole here, so every window that goes forgets itself properly.
    while (GetChildCount() > 0) {
        XWindow* child = GetChild(GetChildCount() - 1);
        if (child->IsAutoDelete()) {
            delete child;
        } else {
            RemoveWindow(child);
        }
    }
}

XToolTip* XDesktop::GetSysToolTip() {
    return m_pImpl->m_pToolTip.get();
}

ITimeAxis* XDesktop::GetTimeAxis() {
    return &m_pImpl->m_TimeAxis;
}

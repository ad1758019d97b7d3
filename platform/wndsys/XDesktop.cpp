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

void XDesktop::Impl::Paint(ICanvas* canvas, const WRect* update) {
    if (canvas == nullptr) {
        return;
    }
    // Every window is still asked: one may paint outside its rectangle (a name above a frame), and
    // each one skips itself when it lies outside the update.
    const std::vector<XWindow*>& windows = static_cast<XWindow&>(m_Desktop).m_Children;
    size_t i = 0;
    while (i < windows.size()) {
        XWindow* window = windows[i];
        const bool visible = window->IsVisible();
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

#include "toolkit/XDesktop.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/Fonts.h"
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
    if (m_pPressed != nullptr && wndsys::IsWithin(m_pPressed, window)) {
        m_pPressed = nullptr;
    }
    Truncate(m_Hover, window);
    Truncate(m_PendingHover, window);
    for (XWindow** watched : m_Watches) {
        if (*watched != nullptr && wndsys::IsWithin(*watched, window)) {
            *watched = nullptr;
        }
    }
}

XDesktop::XDesktop(int32_t width, int32_t height) : m_pImpl(std::make_unique<Impl>(*this)) {
    SetWindowPos(WRect{0, 0, width, height});
    m_pImpl->m_pToolTip = std::make_unique<XToolTip>();
    XToolTip* tip = m_pImpl->m_pToolTip.get();
    tip->SetFont(GetDefaultFont());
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
        CWndSysHelper::SetGameDesktop(nullptr);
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

ITTFont* XDesktop::GetDefaultFont() {
    return wndsys::GetToolkitFont(wndsys::kDefaultFontSize);
}

XWindow* XDesktop::TopLevelAt(WPoint point) {
    return ChildAt(point);
}

XWindow* XDesktop::GetActiveWindow() const {
    return m_pImpl->m_pActive;
}

void XDesktop::Activate(XWindow* window) {
    Impl& impl = *m_pImpl;
    if (window == impl.m_pActive) {
        // Whatever was shown or raised since, the active window comes on top again.
        if (window != nullptr) {
            RaiseToTop(window);
        }
        return;
    }
    if (window != nullptr && (window == this || window->GetDesktop() != this)) {
        return;
    }
    const bool wanted = window != nullptr;
    Impl::Watch watch(impl, window);
    // A deactivation handler may activate another window; that one is deactivated in turn, so that
    // every activation the handlers see is paired and the window asked for ends up active.
    while (impl.m_pActive != nullptr && impl.m_pActive != window) {
        XWindow* old = impl.m_pActive;
        impl.m_pActive = nullptr;
        old->OnActivate(false);
        if (wanted && window == nullptr) {
            return;
        }
    }
    if (window == nullptr || impl.m_pActive == window) {
        return;
    }
    RaiseToTop(window);
    impl.m_pActive = window;
    window->OnActivate(true);
}

void XDesktop::RaiseToTop(XWindow* window) {
    if (window == nullptr || window == this || window->GetDesktop() != this) {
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

void XDesktop::KeyEscape() {
    XWindow* active = m_pImpl->m_pActive;
    if (active != nullptr && active->IsVisible()) {
        active->OnEscape();
    }
}

WPoint XDesktop::GetPointer() const {
    return m_pImpl->m_ptPointer;
}

void XDesktop::Paint(ICanvas* canvas) {
    if (canvas == nullptr) {
        return;
    }
    size_t i = 0;
    while (i < m_Children.size()) {
        XWindow* window = m_Children[i];
        if (window->IsVisible()) {
            canvas->BeginWindow(window);
            window->OnPaint(canvas);
            canvas->EndWindow(window);
        }
        i = wndsys::IndexAfter(m_Children, i, window);
    }
    XToolTip* tip = m_pImpl->m_pToolTip.get();
    if (tip->IsShown()) {
        canvas->BeginWindow(tip);
        tip->OnPaint(canvas);
        canvas->EndWindow(tip);
    }
}

bool XDesktop::TakeDirty(WRect* rect) {
    Impl& impl = *m_pImpl;
    if (!impl.m_bDirty) {
        return false;
    }
    if (rect != nullptr) {
        *rect = impl.m_rcDirty;
    }
    impl.m_bDirty = false;
    impl.m_rcDirty = WRect{0, 0, 0, 0};
    return true;
}

void XDesktop::AddDirty(const WRect& rect) {
    Impl& impl = *m_pImpl;
    ++impl.m_nInvalidations;
    if (wndsys::IsEmptyRect(rect)) {
        return;
    }
    impl.m_rcDirty = impl.m_bDirty ? wndsys::UnionRect(impl.m_rcDirty, rect) : rect;
    impl.m_bDirty = true;
}

uint64_t XDesktop::GetInvalidationCount() const {
    return m_pImpl->m_nInvalidations;
}

void XDesktop::SetTime(int64_t nowMs) {
    m_pImpl->m_TimeAxis.SetTime(nowMs);
}

int64_t XDesktop::GetTime() const {
    return m_pImpl->m_TimeAxis.GetTime();
}

int64_t XDesktop::NextTimerDue() const {
    return m_pImpl->m_TimeAxis.NextDue();
}

void XDesktop::RunTimers(int64_t nowMs) {
    m_pImpl->m_TimeAxis.Run(nowMs);
}

void XDesktop::SetObserver(IDesktopObserver* observer) {
    m_pImpl->m_pObserver = observer;
}

IDesktopObserver* XDesktop::GetObserver() const {
    return m_pImpl->m_pObserver;
}

void XDesktop::ForgetWindow(XWindow* window) {
    m_pImpl->Forget(window);
    HideToolTipOf(window);
}

void XDesktop::HideToolTipOf(const XWindow* window) {
    XToolTip* tip = m_pImpl->m_pToolTip.get();
    if (window != nullptr && tip != nullptr && tip->IsShown() && wndsys::IsWithin(tip->GetOwner(), window)) {
        tip->Hide();
    }
}

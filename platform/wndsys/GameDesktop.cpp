/*
 * Passes the host's calls on to the desktop's Impl, which Impl::Of finds from the object and which
 * holds the active window, pointer, dirty rectangle, time axis and observer. Invalidations gather
 * there until TakeDirty hands out their union and clears it, so a host can take the rectangle and
 * then repaint that area through the clipped Paint.
 */
#include "platform/wndsys/GameDesktop.h"

#include "platform/wndsys/DesktopImpl.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/SurfaceCanvas.h"

GameDesktop::GameDesktop(int32_t width, int32_t height) : XDesktop(width, height) {}

GameDesktop::~GameDesktop() = default;

ITTFont* GameDesktop::GetDefaultFont() {
    return wndsys::GetToolkitFont(wndsys::kDefaultFontSize);
}

XWindow* GameDesktop::TopLevelAt(WPoint point) {
    return ChildAt(point);
}

XWindow* GameDesktop::GetActiveWindow() const {
    return Impl::Of(*this).m_pActive;
}

void GameDesktop::Activate(XWindow* window) {
    Impl::Of(*this).Activate(window);
}

WPoint GameDesktop::GetPointer() const {
    return Impl::Of(*this).m_ptPointer;
}

void GameDesktop::KeyEscape() {
    XWindow* active = Impl::Of(*this).m_pActive;
    // The active window may be null or hidden, and then the key is dropped.
    if (active != nullptr && active->IsVisible()) {
        active->OnEscape();
    }
}

void GameDesktop::Paint(ICanvas* canvas) {
    Impl::Of(*this).Paint(canvas, nullptr);
}

void GameDesktop::Paint(CSurfaceCanvas& canvas, const WRect& update) {
    const WRect before = canvas.GetClip();
    // A clip of {0, 0, 100, 100} and an update of {80, 80, 200, 200} leave {80, 80, 100, 100}, so
    // the paint stays within the caller's clip.
    const WRect area = wndsys::IntersectRect(before, update);
    if (wndsys::IsEmptyRect(area)) {
        return;
    }
    canvas.SetClip(area);
    Impl::Of(*this).Paint(&canvas, &area);
    // The paint ran under a narrower clip, so the caller's is put back for its later drawing.
    canvas.SetClip(before);
}

bool GameDesktop::TakeDirty(WRect* rect) {
    Impl& impl = Impl::Of(*this);
    if (!impl.m_bDirty) {
        return false;
    }
    // A null rect still clears the dirty state.
    if (rect != nullptr) {
        *rect = impl.m_rcDirty;
    }
    impl.m_bDirty = false;
    impl.m_rcDirty = WRect{0, 0, 0, 0};
    return true;
}

uint64_t GameDesktop::GetInvalidationCount() const {
    return Impl::Of(*this).m_nInvalidations;
}

void GameDesktop::SetTime(int64_t nowMs) {
    Impl::Of(*this).m_TimeAxis.SetTime(nowMs);
}

int64_t GameDesktop::GetTime() const {
    return Impl::Of(*this).m_TimeAxis.GetTime();
}

int64_t GameDesktop::NextTimerDue() const {
    return Impl::Of(*this).m_TimeAxis.NextDue();
}

void GameDesktop::RunTimers(int64_t nowMs) {
    Impl::Of(*this).m_TimeAxis.Run(nowMs);
}

void GameDesktop::SetObserver(IDesktopObserver* observer) {
    Impl::Of(*this).m_pObserver = observer;
}

IDesktopObserver* GameDesktop::GetObserver() const {
    return Impl::Of(*this).m_pObserver;
}

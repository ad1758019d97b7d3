// Whether the mouse pointer is over one of the two team dialogs, so that each dialog can stay open
// while the player clicks on the other one.
#include "module/CTavrel.h"

#include "core/HostCalls.h"
#include "toolkit/WinFunctions.h"

namespace {

bool IsCursorIn(const XWindow& dialog) {
    if (!dialog.IsVisible()) {
        return false;
    }
    WPoint cursor{0, 0};
    if (!WinGetCursorPos(&cursor)) {
        return false;
    }
    HostServices* host = Host();
    WinScreenToClient(host != nullptr ? host->m_hMainWnd : nullptr, &cursor);
    WRect rect{0, 0, 0, 0};
    WinCopyRect(&rect, &dialog.GetWindowRect());
    return WinPtInRect(&rect, cursor) != 0;
}

} // namespace

bool CTavrel::IsCursorInCreateTeamWnd() {
    return IsCursorIn(m_CreateTeamWnd);
}

bool CTavrel::IsCursorInRecruitWnd() {
    return IsCursorIn(m_RecruitWnd);
}

// Whether the mouse pointer is over one of the two team dialogs, so that each dialog can stay open
// while the player clicks on the other one.
#include "module/CTavrel.h"

#include "host/HostServices.h"
#include "toolkit/WinFunctions.h"

namespace {

bool IsCursorIn(const XWindow& dialog, HostServices* host) {
    if (!dialog.IsVisible()) {
        return false;
    }
    WPoint cursor{0, 0};
    if (!WinGetCursorPos(&cursor)) {
        return false;
    }
    WinScreenToClient(host != nullptr ? host->m_hMainWnd : nullptr, &cursor);
    WRect rect{0, 0, 0, 0};
    WinCopyRect(&rect, &dialog.GetWindowRect());
    return WinPtInRect(&rect, cursor) != 0;
}

} // namespace

bool CTavrel::IsCursorInCreateTeamWnd() {
    return IsCursorIn(m_CreateTeamWnd, m_pHost);
}

bool CTavrel::IsCursorInRecruitWnd() {
    return IsCursorIn(m_RecruitWnd, m_pHost);
}

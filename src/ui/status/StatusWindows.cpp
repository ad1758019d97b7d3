// The module object's four teammate status windows: built at start-up, stacked top to bottom, and
// handed to the other members whenever the team changes.
#include "host/Character.h"
#include "host/DataServices.h"
#include "module/CTavrel.h"
#include "toolkit/IResObject.h"

namespace {

constexpr int32_t kStatusDescription = 481;
// The first window sits this far below where its description puts it; each further one this far
// below the one before, with its own height.
constexpr int32_t kFirstWindowDrop = 50;
constexpr int32_t kWindowStep = 55;
constexpr int32_t kWindowHeight = 45;

} // namespace

bool CTavrel::CreateStatusWindows(IUIPackage* package) {
    for (int k = 0; k < kStatusWndCount; ++k) {
        CStatusWnd& window = m_StatusWnds[k];
        if (!window.Create(package->GetDescription(kStatusDescription))) {
            return false;
        }
        WRect rc = window.GetWindowRect();
        if (k == 0) {
            rc.top += kFirstWindowDrop;
            rc.bottom += kFirstWindowDrop;
        } else {
            const WRect& above = m_StatusWnds[k - 1].GetWindowRect();
            rc = WRect{above.left, above.top + kWindowStep, above.right,
                       above.top + kWindowStep + kWindowHeight};
        }
        window.SetWindowPos(rc);
        window.LayoutChildren();
        window.SetVisible(false);
        window.SetClickListener(this);
    }
    return true;
}

void CTavrel::HideStatusWindows() {
    for (CStatusWnd& window : m_StatusWnds) {
        window.SetVisible(false);
    }
}

void CTavrel::RefreshStatusWindows() {
    ICharacter* player = GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    HideStatusWindows();
    const int32_t ownId = player->GetRoleId();
    int index = 0;
    for (const TeamMemberInfo& member : m_Roster.Members()) {
        if (index >= kStatusWndCount) {
            break;
        }
        if (member.nRoleId == ownId) {
            continue;
        }
        m_StatusWnds[index].SetMember(member);
        m_StatusWnds[index].SetVisible(true);
        ++index;
    }
}

void CTavrel::RefreshLeaderMarks() {
    for (CStatusWnd& window : m_StatusWnds) {
        window.RefreshLeaderMark();
    }
}

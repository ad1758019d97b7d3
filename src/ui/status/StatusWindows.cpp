// The module object's four teammate status windows: built at start-up, stacked top to bottom, and
// handed to the other members whenever the team changes.
#include "host/Character.h"
#include "host/DataServices.h"
#include "module/CTavrel.h"
#include "toolkit/Geometry.h"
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
        // Wide and held at the int32 limits: the description may put the window anywhere.
        WRect rc = window.GetWindowRect();
        if (k == 0) {
            rc = OffsetRectClamped(rc, 0, kFirstWindowDrop);
        } else {
            const WRect& above = m_StatusWnds[k - 1].GetWindowRect();
            const int64_t top = int64_t{above.top} + kWindowStep;
            rc = ClampedRect(above.left, top, above.right, top + kWindowHeight);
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
    // The members are taken first: showing a window calls the host, which may change the team
    // inside the call. A refresh the host causes there has shown the team as it then is, and this
    // one stops.
    const int32_t ownId = player->GetRoleId();
    TeamMemberInfo shown[kStatusWndCount];
    int count = 0;
    for (const TeamMemberInfo& member : m_Roster.Members()) {
        if (count >= kStatusWndCount) {
            break;
        }
        if (member.nRoleId != ownId) {
            shown[count++] = member;
        }
    }
    const uint32_t refresh = ++m_nRefreshes;
    const auto overtaken = [this, refresh] { return refresh != m_nRefreshes || m_bReleased; };
    for (CStatusWnd& window : m_StatusWnds) {
        if (overtaken()) {
            return;
        }
        window.SetVisible(false);
    }
    for (int index = 0; index < count && !overtaken(); ++index) {
        m_StatusWnds[index].SetMember(shown[index]);
        m_StatusWnds[index].SetVisible(true);
    }
}

void CTavrel::RefreshLeaderMarks() {
    for (CStatusWnd& window : m_StatusWnds) {
        window.RefreshLeaderMark();
    }
}

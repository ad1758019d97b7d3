#include "ui/status/CStatusPanel.h"

#include "host/Character.h"
#include "host/DataServices.h"
#include "team/CTeamRoster.h"
#include "team/TeamContext.h"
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

CStatusPanel::CStatusPanel(TeamContext& team)
    : m_Team(team), m_Windows{CStatusWnd(team), CStatusWnd(team), CStatusWnd(team), CStatusWnd(team)} {}

bool CStatusPanel::Create(IUIPackage* package, IStatusWndListener* listener) {
    for (int k = 0; k < kWindowCount; ++k) {
        CStatusWnd& window = m_Windows[k];
        if (!window.Create(package->GetDescription(kStatusDescription))) {
            return false;
        }
        // Wide and held at the int32 limits: the description may put the window anywhere.
        WRect rc = window.GetWindowRect();
        if (k == 0) {
            rc = OffsetRectClamped(rc, 0, kFirstWindowDrop);
        } else {
            const WRect& above = m_Windows[k - 1].GetWindowRect();
            const int64_t top = int64_t{above.top} + kWindowStep;
            rc = ClampedRect(above.left, top, above.right, top + kWindowHeight);
        }
        window.SetWindowPos(rc);
        window.LayoutChildren();
        window.SetVisible(false);
        window.SetClickListener(listener);
    }
    return true;
}

void CStatusPanel::Shutdown(HostServices& host) {
    for (int k = kWindowCount - 1; k >= 0; --k) {
        m_Windows[k].Shutdown(host);
    }
}

void CStatusPanel::Hide() {
    for (CStatusWnd& window : m_Windows) {
        window.SetVisible(false);
    }
}

void CStatusPanel::Refresh() {
    ICharacter* player = m_Team.LocalPlayer();
    if (player == nullptr) {
        return;
    }
    // The members are taken first: showing a window calls the host, which may change the team
    // inside the call. A refresh the host causes there has shown the team as it then is, and this
    // one stops.
    const int32_t ownId = player->GetRoleId();
    TeamMemberInfo shown[kWindowCount];
    int count = 0;
    for (const TeamMemberInfo& member : m_Team.Roster().Members()) {
        if (count >= kWindowCount) {
            break;
        }
        if (member.nRoleId != ownId) {
            shown[count++] = member;
        }
    }
    const uint32_t refresh = ++m_nRefreshes;
    const auto overtaken = [this, refresh] { return refresh != m_nRefreshes || !m_Team.IsOpen(); };
    for (CStatusWnd& window : m_Windows) {
        if (overtaken()) {
            return;
        }
        window.SetVisible(false);
    }
    for (int index = 0; index < count && !overtaken(); ++index) {
        m_Windows[index].SetMember(shown[index]);
        m_Windows[index].SetVisible(true);
    }
}

void CStatusPanel::RefreshLeaderMarks() {
    for (CStatusWnd& window : m_Windows) {
        window.RefreshLeaderMark();
    }
}

#include "module/CTavrel.h"

#include "common/ByteOrder.h"
#include "common/FixedText.h"
#include "core/CLog.h"
#include "core/HostCalls.h"
#include "core/ModuleEntry.h"
#include "core/UIMessages.h"
#include "host/HostServices.h"
#include "module/ModuleSettings.h"
#include "team/WireLayout.h"
#include "ui/menu/CMenuWnd.h"
#include "ui/menu/MenuTables.h"

#include <cstdio>
#include <cstring>
#include <new>

CTavrel* CTavrel::s_pInstance = nullptr;

namespace {

enum : uint16_t {
    kActionResetInvites = 2,
    kActionResetAll = 6,
    kActionIgnored = 16439,
};
constexpr int32_t kResetChannel = 13;
// The hub message that closes the recruit board.
constexpr int32_t kBoardCloseType = 5;
constexpr int32_t kBoardCloseCode = 4;

constexpr const char* kCreateName = "CTavrel::Create";
constexpr const char* kLocationName = "CTavrel::OnAction";
constexpr int32_t kMenuDescription = 480;

} // namespace

CTavrel::CTavrel() : m_MsgHandler(*this) {}

CTavrel* CTavrel::GetInstance() {
    if (s_pInstance == nullptr) {
        s_pInstance = new (std::nothrow) CTavrel();
    }
    return s_pInstance;
}

int32_t CTavrel::Create(HostServices* host) {
    if (m_bCreated) {
        return 1;
    }
    // A start that fails stays "creating" up to its release, its failure line included: a start
    // asked for from inside it must not run start-up again on this half-built object.
    m_bCreating = true;
    const int32_t created = CreateParts(host);
    if (created) {
        m_bCreating = false;
    }
    return created;
}

int32_t CTavrel::CreateParts(HostServices* host) {
    m_pHost = host;
    g_pHost = host;
    if (host == nullptr) {
        return 0;
    }

    IUIPackage* package = OpenUIPackage(*host, kUIPackagePath, kUIPackageKey);
    // Start-up stops as soon as the host has released the module inside one of its calls.
    if (package == nullptr || m_bReleased) {
        return 0;
    }
    if (!m_HeadTable.Load(host, kHeadTablePath) || m_bReleased) {
        return 0;
    }

    m_pMenuWnd = new (std::nothrow) CMenuWnd;
    if (m_pMenuWnd == nullptr || !m_pMenuWnd->Create(package->GetDescription(kMenuDescription))) {
        return 0;
    }
    m_pMenuWnd->SetListener(this);
    FillMenu(kInviteMenu);

    if (!CreateStatusWindows(package) || m_bReleased) {
        return 0;
    }

    if (!m_RecruitWnd.Create(package->GetDescription(kWndRecruitBoard)) || m_bReleased) {
        return 0;
    }
    m_RecruitWnd.SetVisible(false);
    if (!m_CreateTeamWnd.Create(package->GetDescription(kWndRecruitConditions)) || m_bReleased) {
        return 0;
    }
    m_CreateTeamWnd.SetVisible(false);

    // The boxes work without their registration; start-up goes on whatever it answers.
    m_PopBoxes.Register(host);

    if (m_bReleased || !AddHubListener(*host, static_cast<IPacketListener*>(this), kTeamMessageType, 0)) {
        return 0;
    }
    IActionListener* listener = this;
    if (m_bReleased || !AddActionListener(*host, listener, kActionResetInvites, kResetChannel, kCreateName) ||
        m_bReleased || !AddActionListener(*host, listener, kActionResetAll, kResetChannel, kCreateName)) {
        return 0;
    }
    if (m_bReleased || !AddHubListener(*host, &m_BoardCloser, kBoardCloseType, kBoardCloseCode)) {
        return 0;
    }
    if (m_bReleased ||
        !AddActionListener(*host, listener, kLocationAction, kLocationChannel, kLocationName) ||
        m_bReleased) {
        return 0;
    }
    m_bCreated = 1;
    return 1;
}

CTavrel::~CTavrel() {
    delete m_pMenuWnd;
    m_pMenuWnd = nullptr;
}

void CTavrel::Teardown(HostServices& host) {
    RemoveHubListener(host, static_cast<IPacketListener*>(this), kTeamMessageType, 0);
    RemoveHubListener(host, &m_BoardCloser, kBoardCloseType, kBoardCloseCode);
    IActionListener* listener = this;
    RemoveActionListener(host, listener, kActionResetInvites, kResetChannel);
    RemoveActionListener(host, listener, kActionResetAll, kResetChannel);
    RemoveActionListener(host, listener, kLocationAction, kLocationChannel);
    // Off the desktop, so that the host may destroy it as soon as Release returns; the objects
    // themselves go with this one.
    if (m_pMenuWnd != nullptr) {
        m_pMenuWnd->SetParent(nullptr);
    }
    m_CreateTeamWnd.SetParent(nullptr);
    m_RecruitWnd.Shutdown();
    m_PopBoxes.Unregister();
    for (int k = kStatusWndCount - 1; k >= 0; --k) {
        m_StatusWnds[k].Shutdown(host);
    }
}

void CTavrel::Release() {
    ModuleEntry entry;
    if (m_bReleased) {
        return;
    }
    m_bReleased = true;
    HostServices* host = m_pHost;
    m_pHost = nullptr;
    if (s_pInstance == this) {
        s_pInstance = nullptr;
        g_pHost = nullptr;
    }
    // From here every entry that was already running sees the module released.
    ModuleEntry::EndLife();
    // The log sink came with the host's services and is not theirs to outlive.
    g_Log.Forget();
    if (host != nullptr) {
        Teardown(*host);
    }
    m_Retired.pObject = this;
    m_Retired.pFree = [](void* object) { delete static_cast<CTavrel*>(object); };
    ModuleEntry::Retire(m_Retired);
}

ICharacter* CTavrel::GetLocalPlayer() const {
    return m_bReleased ? nullptr : LocalPlayer();
}

int32_t CTavrel::IsTeamMember(int32_t roleId) {
    return m_Roster.Contains(roleId);
}

void CTavrel::LeaveTeam() {
    ModuleEntry entry;
    if (!m_bReleased && m_Roster.GetTeamId() != 0) {
        m_MsgHandler.SendLeave();
    }
}

const int32_t* CTavrel::GetMemberIds(int32_t* count) {
    if (count != nullptr) {
        *count = m_Roster.Count();
    }
    return m_Roster.MemberIds();
}

int32_t CTavrel::GetLeaderId() {
    return m_Roster.Count() > 0 ? m_Roster.GetLeaderId() : 0;
}

bool CTavrel::MayInvite(ICharacter& player) {
    // Without a team anyone may invite; within one only its leader, while there is room.
    if (m_Roster.Count() == 0) {
        return true;
    }
    if (player.GetRoleId() != m_Roster.GetLeaderId()) {
        ShowLine("您不是队长");
        return false;
    }
    if (m_Roster.Count() >= CTeamRoster::kMaxMembers) {
        ShowLine("队伍成员已满");
        return false;
    }
    return true;
}

void CTavrel::InviteByRoleId(int32_t roleId) {
    ModuleEntry entry;
    ICharacter* player = GetLocalPlayer();
    if (player == nullptr) {
        return;
    }
    if (roleId == player->GetRoleId()) {
        ShowLine("您不能跟自己组队");
        return;
    }
    if (!MayInvite(*player)) {
        return;
    }
    m_MsgHandler.SendInvite(roleId);
}

void CTavrel::InviteByName(const char* name) {
    ModuleEntry entry;
    ICharacter* player = GetLocalPlayer();
    if (player == nullptr || name == nullptr) {
        return;
    }
    // A long name is cut between two characters so that the line keeps its end.
    static constexpr const char kTail[] = "]发出了组队邀请.";
    CLineBuffer line;
    line.Append("您向[").AppendLeaving(name, sizeof(kTail) - 1).Append(kTail);

    const char* ownName = player->GetName();
    if (ownName != nullptr && std::strcmp(name, ownName) == 0) {
        ShowLine("您不能跟自己组队");
        return;
    }
    if (!MayInvite(*player)) {
        return;
    }
    ShowLine(line.Text());
    m_MsgHandler.SendInviteByName(name);
}

int32_t CTavrel::OnPacket(const uint8_t* data, int32_t length) {
    ModuleEntry entry;
    return m_bReleased ? 0 : m_MsgHandler.Dispatch(data, length);
}

void CTavrel::ResetTeam() {
    m_PopBoxes.ClearAll();
    m_Roster.Clear();
    HideStatusWindows();
}

void CTavrel::OnAction(IAction* action) {
    ModuleEntry entry;
    if (action == nullptr || m_bReleased) {
        return;
    }
    switch (action->GetCode()) {
    case kActionResetInvites:
        m_bAcceptInvites = 1;
        LeaveTeam();
        ResetTeam();
        break;
    case kActionResetAll:
        m_PopBoxes.ClearAll();
        LeaveTeam();
        ResetTeam();
        PostToWindow(kWndRecruitBoard, kMsgCloseBoard, 0, 0);
        break;
    case kActionIgnored:
        break;
    default: {
        int32_t size = 0;
        const void* data = action->GetData(&size);
        if (data != nullptr && size == kLocationAnswerSize) {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            m_Roster.SetLocation(LoadI32(bytes + kLocationAnswerRoleOffset),
                                 LoadI32(bytes + kLocationAnswerLocationOffset));
        }
        break;
    }
    }
}

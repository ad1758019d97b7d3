/*
 * Ties the module's parts to the host: start-up builds the windows and registers the listeners,
 * and Release undoes that in one pass. In between, packets go to the message handler, actions
 * reset the team or update a member's location, and invitations pass the local checks before they
 * are sent. The parts live inside this object and share its roster. m_bReleased guards the paths
 * that a host callback could still reach after Release, while the object waits to be freed.
 */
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

#include <cstdio>
#include <cstring>
#include <new>

CTavrel* CTavrel::s_pInstance = nullptr;

namespace {

// Action codes that OnAction tells apart by value; any other code is tried as a location answer.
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

} // namespace

CTavrel::CTavrel() = default;

// Null when the allocation fails. Release clears the pointer, so a later call builds a new object
// even while the old one still waits to be freed.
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

// Answers 0 at the first step that fails and undoes nothing itself; the listeners and windows made
// so far are left for Release to take down.
int32_t CTavrel::CreateParts(HostServices* host) {
    // Stored before any step can fail, so that Release has a host to tear down with after a
    // partial start.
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
    ModuleParts& parts = m_Parts;
    if (!parts.headTable.Load(host, kHeadTablePath) || m_bReleased) {
        return 0;
    }

    if (!parts.playerMenu.Create(package, this)) {
        return 0;
    }
    if (!parts.statusPanel.Create(package, this) || m_bReleased) {
        return 0;
    }

    if (!parts.recruitWnd.Create(package->GetDescription(kWndRecruitBoard)) || m_bReleased) {
        return 0;
    }
    parts.recruitWnd.SetVisible(false);
    if (!parts.createTeamWnd.Create(package->GetDescription(kWndRecruitConditions)) || m_bReleased) {
        return 0;
    }
    parts.createTeamWnd.SetVisible(false);

    // The boxes work without their registration; start-up goes on whatever it answers.
    parts.popBoxes.Register(host);

    // The hub holds the IPacketListener part of this object, and Teardown passes the same base
    // pointer to remove it. The action service likewise gets the IActionListener part.
    if (m_bReleased || !AddHubListener(*host, static_cast<IPacketListener*>(this), kTeamMessageType, 0)) {
        return 0;
    }
    IActionListener* listener = this;
    if (m_bReleased || !AddActionListener(*host, listener, kActionResetInvites, kResetChannel, kCreateName) ||
        m_bReleased || !AddActionListener(*host, listener, kActionResetAll, kResetChannel, kCreateName)) {
        return 0;
    }
    // A listener of its own keeps this event out of OnPacket, which would hand its bytes to the
    // team message handler.
    if (m_bReleased || !AddHubListener(*host, &parts.boardCloser, kBoardCloseType, kBoardCloseCode)) {
        return 0;
    }
    if (m_bReleased ||
        !AddActionListener(*host, listener, kLocationAction, kLocationChannel, kLocationName) ||
        m_bReleased) {
        return 0;
    }
    // Set last, so only a complete start makes a repeated Create answer 1 at once.
    m_bCreated = 1;
    return 1;
}

CTavrel::~CTavrel() {
    // The menu window goes first, before any other part.
    m_Parts.playerMenu.Destroy();
}

CTeamMsgHandler& CTavrel::GetMsgHandler() {
    return m_Parts.msgHandler;
}

CPopBoxController& CTavrel::GetPopBoxes() {
    return m_Parts.popBoxes;
}

CMenuWnd* CTavrel::GetMenuWnd() const {
    return m_Parts.playerMenu.GetMenuWnd();
}

// Runs the same removals however far start-up got. The host comes in as an argument because Host()
// no longer gives it: the life has ended and Release has cleared the pointers.
void CTavrel::Teardown(HostServices& host) {
    ModuleParts& parts = m_Parts;
    RemoveHubListener(host, static_cast<IPacketListener*>(this), kTeamMessageType, 0);
    RemoveHubListener(host, &parts.boardCloser, kBoardCloseType, kBoardCloseCode);
    IActionListener* listener = this;
    RemoveActionListener(host, listener, kActionResetInvites, kResetChannel);
    RemoveActionListener(host, listener, kActionResetAll, kResetChannel);
    RemoveActionListener(host, listener, kLocationAction, kLocationChannel);
    // Off the desktop, so that the host may destroy it as soon as Release returns; the objects
    // themselves go with this one.
    parts.playerMenu.Detach();
    parts.createTeamWnd.SetParent(nullptr);
    parts.recruitWnd.Shutdown();
    parts.popBoxes.Unregister();
    parts.statusPanel.Shutdown(host);
}

void CTavrel::Release() {
    // Held for the whole method, so Retire at the end only queues the object. It is freed when the
    // outermost entry returns, which is this one if no other is running.
    ModuleEntry entry;
    if (m_bReleased) {
        return;
    }
    // Set before any host call, so a Release that the host makes from inside Teardown returns at
    // once.
    m_bReleased = true;
    m_Parts.team.Close();
    HostServices* host = m_pHost;
    m_pHost = nullptr;
    // Only the current instance clears the shared pointers; an object that is no longer the
    // instance must not take the host away from its successor.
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
    // The record is a member of the object it describes, so queuing it needs no allocation and
    // cannot fail for lack of memory.
    m_Retired.pObject = this;
    m_Retired.pFree = [](void* object) { delete static_cast<CTavrel*>(object); };
    ModuleEntry::Retire(m_Retired);
}

int32_t CTavrel::IsTeamMember(int32_t roleId) {
    return m_Parts.roster.Contains(roleId);
}

// Sends the request only; the roster stays as it is. Callers that also reset must leave first,
// because the team id tested here comes from the roster that ResetTeam clears.
void CTavrel::LeaveTeam() {
    ModuleEntry entry;
    if (!m_bReleased && m_Parts.roster.GetTeamId() != 0) {
        m_Parts.msgHandler.SendLeave();
    }
}

// count may be null when the caller wants just the ids.
const int32_t* CTavrel::GetMemberIds(int32_t* count) {
    const CTeamRoster& roster = m_Parts.roster;
    if (count != nullptr) {
        *count = roster.Count();
    }
    return roster.MemberIds();
}

int32_t CTavrel::GetLeaderId() {
    return m_Parts.team.LeaderId();
}

int32_t CTavrel::GetAcceptInvites() {
    return m_Parts.team.AcceptsInvites();
}

void CTavrel::SetAcceptInvites(int32_t accept) {
    m_Parts.team.SetAcceptInvites(accept);
}

int32_t CTavrel::GetTeamId() {
    return m_Parts.roster.GetTeamId();
}

// Tells the player the reason before answering false, so callers simply return. The leader test
// comes before the room test: a member of a full team who is not its leader reads only the first
// line.
bool CTavrel::MayInvite(ICharacter& player) {
    const CTeamRoster& roster = m_Parts.roster;
    // Without a team anyone may invite; within one only its leader, while there is room.
    if (roster.Count() == 0) {
        return true;
    }
    if (player.GetRoleId() != roster.GetLeaderId()) {
        ShowLine("您不是队长");
        return false;
    }
    if (roster.Count() >= CTeamRoster::kMaxMembers) {
        ShowLine("队伍成员已满");
        return false;
    }
    return true;
}

void CTavrel::InviteByRoleId(int32_t roleId) {
    ModuleEntry entry;
    ICharacter* player = m_Parts.team.LocalPlayer();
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
    m_Parts.msgHandler.SendInvite(roleId);
}

void CTavrel::InviteByName(const char* name) {
    ModuleEntry entry;
    ICharacter* player = m_Parts.team.LocalPlayer();
    if (player == nullptr || name == nullptr) {
        return;
    }
    // A long name is cut between two characters so that the line keeps its end.
    static constexpr const char kTail[] = "]发出了组队邀请.";
    CLineBuffer line;
    // The reserve is the tail's size without its NUL. The name gets what is left of 255 bytes
    // after the opening and the tail, so even a very long name leaves the closing text whole.
    line.Append("您向[").AppendLeaving(name, sizeof(kTail) - 1).Append(kTail);

    const char* ownName = player->GetName();
    if (ownName != nullptr && std::strcmp(name, ownName) == 0) {
        // Compared by the full name, not the cut one in the line, and before the line is shown, so
        // a refused invitation never prints that it was sent.
        ShowLine("您不能跟自己组队");
        return;
    }
    if (!MayInvite(*player)) {
        return;
    }
    ShowLine(line.Text());
    m_Parts.msgHandler.SendInviteByName(name);
}

int32_t CTavrel::OnPacket(const uint8_t* data, int32_t length) {
    ModuleEntry entry;
    return m_bReleased ? 0 : m_Parts.msgHandler.Dispatch(data, length);
}

// Clears the local state only and tells the server nothing; LeaveTeam does that beforehand.
void CTavrel::ResetTeam() {
    m_Parts.popBoxes.ClearAll();
    m_Parts.roster.Clear();
    m_Parts.statusPanel.Hide();
}

void CTavrel::OnAction(IAction* action) {
    ModuleEntry entry;
    if (action == nullptr || m_bReleased) {
        return;
    }
    switch (action->GetCode()) {
    case kActionResetInvites:
        m_Parts.team.SetAcceptInvites(1);
        LeaveTeam();
        ResetTeam();
        break;
    case kActionResetAll:
        // The boxes are cleared before the leave request goes out; ResetTeam then clears them once
        // more, along with the roster and the panel.
        m_Parts.popBoxes.ClearAll();
        LeaveTeam();
        ResetTeam();
        PostToWindow(kWndRecruitBoard, kMsgCloseBoard, 0, 0);
        break;
    // Listed so that its data does not reach the location branch below.
    case kActionIgnored:
        break;
    default: {
        int32_t size = 0;
        const void* data = action->GetData(&size);
        // The exact size is required before the two fields are read at their offsets; a shorter or
        // longer block is dropped without a message.
        if (data != nullptr && size == kLocationAnswerSize) {
            const uint8_t* bytes = static_cast<const uint8_t*>(data);
            m_Parts.roster.SetLocation(LoadI32(bytes + kLocationAnswerRoleOffset),
                                       LoadI32(bytes + kLocationAnswerLocationOffset));
        }
        break;
    }
    }
}

void CTavrel::ShowPlayerMenu(ICharacter* character, const ScreenPoint* point, int32_t show) {
    ModuleEntry entry;
    if (!m_bReleased) {
        m_Parts.playerMenu.Show(character, point, show);
    }
}

void CTavrel::OnMenuCommand(int32_t commandId) {
    m_Parts.playerMenu.OnCommand(commandId);
}

void CTavrel::OnStatusWndClick(int32_t button, int32_t, int32_t x, int32_t y, const TeamMemberInfo* member) {
    m_Parts.playerMenu.OnStatusWndClick(button, x, y, member);
}

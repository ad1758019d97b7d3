/*
 * Picks the menu table that suits a character, switches off rows that do not apply, and turns a
 * chosen row into a team request, a host call or a posted message. Show and OnStatusWndClick
 * record the character in m_Target, and OnCommand reads it later, so a command acts on whoever was
 * recorded last. When the choice depends on the other player's team state, Show only sends a query
 * and OnTeamStateAnswer fills and opens the menu. Where the steps occur together they run as Fill,
 * EvaluatePlayerRows, DisableItems, Popup, because the first three overwrite row states set before
 * them.
 */
#include "ui/menu/CPlayerMenu.h"

#include "common/FixedText.h"
#include "common/GridDistance.h"
#include "core/HostCalls.h"
#include "core/UIMessages.h"
#include "host/DataServices.h"
#include "host/HostServices.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"
#include "team/CTeamRequests.h"
#include "team/CTeamRoster.h"
#include "team/LootRules.h"
#include "team/TeamContext.h"
#include "ui/menu/CMenuWnd.h"
#include "ui/menu/MenuTables.h"

#include <iterator>
#include <new>

namespace {

constexpr int32_t kMenuDescription = 480;
constexpr intptr_t kFollowParam = 2;

// Teammates farther than this many cells lose the rows that need them near.
constexpr int32_t kNearCells = 10;
// Far above kNearCells, so a member out of view is treated as a distant one.
constexpr int32_t kOutOfViewCells = 1000000;
constexpr int32_t kMasterLevel = 60;

// Widened before the 1 is added, so the largest int32 attribute cannot overflow. An attribute of
// 59 gives level 60, which just meets kMasterLevel.
int64_t LevelOf(ICharacter& character) {
    return static_cast<int64_t>(character.GetAttribute(kAttrLevelMinusOne)) + 1;
}

// The name is read up to its NUL, at most 32 bytes, and cut between two characters: the whisper
// hands it to the host as a text of its own, so a name that fills its 32-byte record or runs past
// it keeps no half character at its end.
void SetTarget(MenuTarget& target, uint32_t idLow, uint32_t idHigh, int32_t roleId, const char* name) {
    target.nObjIdLow = idLow;
    target.nObjIdHigh = idHigh;
    target.nRoleId = roleId;
    CopyWholeToField(target.szName, name != nullptr ? name : "", sizeof(target.szName));
}

// The address lies inside the menu's own m_Target, so it stays valid while the CPlayerMenu lives,
// but the ids behind it change with the next SetTarget. nObjIdHigh must stay directly after
// nObjIdLow in MenuTarget.
intptr_t ObjectIdParam(const MenuTarget& target) {
    // The host reads the two halves that follow each other from here.
    return reinterpret_cast<intptr_t>(&target.nObjIdLow);
}

// Cells between the local player and the member; 1000000 when the member is out of view.
int32_t DistanceTo(ICharacter& player, const TeamMemberInfo& member) {
    ICharacter* character = FindPlayerObject(member.nObjIdLow, member.nObjIdHigh);
    if (character == nullptr) {
        return kOutOfViewCells;
    }
    CellPos own{0, 0};
    CellPos theirs{0, 0};
    player.GetCellPos(&own);
    character->GetCellPos(&theirs);
    return GridDistance(own, theirs);
}

} // namespace

CPlayerMenu::~CPlayerMenu() {
    Destroy();
}

// The package must not be null. On failure a window that was allocated but not built stays in
// m_pMenuWnd until Destroy or the destructor frees it.
bool CPlayerMenu::Create(IUIPackage* package, IMenuListener* listener) {
    m_pMenuWnd = new (std::nothrow) CMenuWnd;
    if (m_pMenuWnd == nullptr || !m_pMenuWnd->Create(package->GetDescription(kMenuDescription))) {
        return false;
    }
    m_pMenuWnd->SetListener(listener);
    Fill(kInviteMenu);
    return true;
}

// Cuts only the parent link; the window object lives on and still needs Destroy.
void CPlayerMenu::Detach() {
    if (m_pMenuWnd != nullptr) {
        m_pMenuWnd->SetParent(nullptr);
    }
}

void CPlayerMenu::Destroy() {
    delete m_pMenuWnd;
    // Cleared so that the destructor's call after an explicit Destroy deletes nothing, and so that
    // the null checks in the other methods work.
    m_pMenuWnd = nullptr;
}

// Walks the table up to the entry with id 0; the header row's id is -1, so it does not end the
// walk. AddItem copies the text and enables the row, so the table may be a local array and a
// refill drops earlier disabling.
void CPlayerMenu::Fill(const MenuEntry* table) {
    if (m_pMenuWnd == nullptr || table == nullptr) {
        return;
    }
    m_pMenuWnd->ClearItems();
    for (const MenuEntry* entry = table; entry->nId != 0; ++entry) {
        m_pMenuWnd->AddItem(entry->nId, entry->pText);
    }
}

// On the would-be master's side a link of 0 or one equal to that character's own role id passes;
// on the apprentice's side only 0 does. For example, with the player's link 0, a level 60 target
// with role id 7 and link 7 allows kCmdBecomeApprentice, but link 9 refuses it.
bool CPlayerMenu::CanMasterApprentice(uint32_t idLow, uint32_t idHigh, int32_t commandId) const {
    ICharacter* player = m_Team.LocalPlayer();
    ICharacter* target = FindPlayerObject(idLow, idHigh);
    if (!HasMasterService() || player == nullptr || target == nullptr) {
        return false;
    }
    const int32_t ownLink = player->GetAttribute(kAttrMasterLink);
    const int32_t targetLink = target->GetAttribute(kAttrMasterLink);
    switch (commandId) {
    case kCmdBecomeApprentice:
        return ownLink == 0 && LevelOf(*target) >= kMasterLevel &&
               (targetLink == 0 || targetLink == target->GetRoleId());
    case kCmdTakeApprentice:
        return LevelOf(*player) >= kMasterLevel && (ownLink == 0 || ownLink == player->GetRoleId()) &&
               targetLink == 0;
    default:
        return false;
    }
}

// The player's list needs at least one entry and the target's must be empty; a list missing on
// either side refuses.
bool CPlayerMenu::CanJoinBattleTeam(uint32_t idLow, uint32_t idHigh) const {
    ICharacter* player = m_Team.LocalPlayer();
    ICharacter* target = FindPlayerObject(idLow, idHigh);
    if (player == nullptr || target == nullptr) {
        return false;
    }
    IGameList* own = player->GetList(kListBattleTeam);
    IGameList* theirs = target->GetList(kListBattleTeam);
    return own != nullptr && theirs != nullptr && own->GetCount() >= 1 && theirs->GetCount() == 0;
}

// Sets the three rows on as well as off, so it must run before DisableItems; afterwards it could
// enable a row again that an offline or distant teammate must not offer. The callers have already
// checked the window. An id that the filled table lacks is passed over by SetItemEnabled.
void CPlayerMenu::EvaluatePlayerRows() {
    const uint32_t low = m_Target.nObjIdLow;
    const uint32_t high = m_Target.nObjIdHigh;
    m_pMenuWnd->SetItemEnabled(kCmdBecomeApprentice, CanMasterApprentice(low, high, kCmdBecomeApprentice));
    m_pMenuWnd->SetItemEnabled(kCmdTakeApprentice, CanMasterApprentice(low, high, kCmdTakeApprentice));
    m_pMenuWnd->SetItemEnabled(kCmdBattleTeam, CanJoinBattleTeam(low, high));
}

void CPlayerMenu::Show(ICharacter* character, const ScreenPoint* point, int32_t show) {
    if (m_pMenuWnd == nullptr) {
        return;
    }
    // No return here: a hide request still records the target and refills the rows, and the last
    // Popup below then keeps the window hidden.
    if (!show) {
        m_pMenuWnd->Popup(nullptr, false);
    }
    ICharacter* player = m_Team.LocalPlayer();
    if (character == nullptr || point == nullptr || player == nullptr) {
        return;
    }
    // Kept because a team-state answer arrives in a later call that brings no point of its own.
    m_nMenuX = point->x;
    m_nMenuY = point->y;
    const uint64_t objectId = character->GetObjectId();
    SetTarget(m_Target, ObjectIdLow(objectId), ObjectIdHigh(objectId), character->GetRoleId(),
              character->GetName());

    CTeamRoster& roster = m_Team.Roster();
    const bool inTeam = m_Team.InTeam();
    const bool leader = inTeam && roster.GetLeaderId() == player->GetRoleId();
    // The role id is compared as well, so another object carrying the player's own role id also
    // gets the own menu.
    if (character == player || m_Target.nRoleId == player->GetRoleId()) {
        if (!inTeam) {
            return;
        }
        const char* header = LootRuleHeader(roster.GetLootRule());
        if (header == nullptr) {
            return;
        }
        // A local copy, because the header depends on the current rule while the tables are const.
        // The member table has three entries: the loop stops at its id 0 before a fourth is read,
        // and the zeroed array supplies the terminator.
        MenuEntry own[kOwnMenuSize] = {};
        const MenuEntry* table = leader ? kOwnLeaderMenu : kOwnMemberMenu;
        for (size_t i = 0; i < kOwnMenuSize && table[i].nId != 0; ++i) {
            own[i] = table[i];
        }
        own[0].pText = header;
        Fill(own);
    } else if (!inTeam || (leader && !roster.Contains(m_Target.nRoleId))) {
        // The menu opens when the server says whether the player is in a team, and only when it
        // was asked for shown.
        m_bShowOnAnswer = show != 0;
        m_Team.Requests().SendTeamStateQuery(m_Target.nRoleId);
        return;
    } else {
        // A leader reaches this branch only for someone in the roster. An ordinary member reaches
        // it for any other player, in the team or not, without a query.
        Fill(leader ? kLeaderTeammateMenu : kPlayerMenu);
        EvaluatePlayerRows();
    }
    const WPoint at{m_nMenuX, m_nMenuY};
    m_pMenuWnd->Popup(&at, show != 0);
}

// The role id test drops an answer about an earlier target. The player's own team state is read
// now, not as it was at the query: both in a team gives kPlayerMenu, only the target in one gives
// kApplyMenu, and a target in none gives kInviteMenu.
void CPlayerMenu::OnTeamStateAnswer(int32_t roleId, bool inTeam) {
    // Without the local player there is no menu at all.
    if (m_pMenuWnd == nullptr || m_Team.LocalPlayer() == nullptr || roleId != m_Target.nRoleId) {
        return;
    }
    const MenuEntry* table = kInviteMenu;
    if (inTeam) {
        table = m_Team.InTeam() ? kPlayerMenu : kApplyMenu;
    }
    Fill(table);
    EvaluatePlayerRows();
    const WPoint at{m_nMenuX, m_nMenuY};
    m_pMenuWnd->Popup(&at, m_bShowOnAnswer);
}

void CPlayerMenu::OnStatusWndClick(int32_t button, int32_t x, int32_t y, const TeamMemberInfo* member) {
    ICharacter* player = m_Team.LocalPlayer();
    if (member == nullptr || player == nullptr || m_pMenuWnd == nullptr) {
        return;
    }
    // Recorded before the button is examined, since the left press posts the address of this copy.
    SetTarget(m_Target, member->nObjIdLow, member->nObjIdHigh, member->nRoleId, member->szName);

    if (button == kMouseLeft) {
        m_pMenuWnd->Popup(nullptr, false);
        if (member->bOnline) {
            PostCommandToWindow(kWndCharacterCommand, kCmdCodeSelect, ObjectIdParam(m_Target), 0);
        }
        return;
    }
    if (button != kMouseRight) {
        m_pMenuWnd->Popup(nullptr, false);
        return;
    }
    // In mode 0 the right press is handed to the host as a command with the ids in the caller's
    // record, and no rows are filled here.
    if (UIRouterMode() == 0) {
        PostCommandToWindow(kWndCharacterCommand, kCmdCodeHostMenu,
                            reinterpret_cast<intptr_t>(&member->nObjIdLow), 0);
        return;
    }
    const bool leader = m_Team.Roster().GetLeaderId() == player->GetRoleId();
    Fill(leader ? kLeaderTeammateMenu : kPlayerMenu);
    EvaluatePlayerRows();
    // Offline is tested first, so the distance is measured only for members who are online.
    if (!member->bOnline) {
        if (leader) {
            m_pMenuWnd->DisableItems(kOfflineLeaderDisabled,
                                     static_cast<int32_t>(std::size(kOfflineLeaderDisabled)));
        } else {
            m_pMenuWnd->DisableItems(kOfflineMemberDisabled,
                                     static_cast<int32_t>(std::size(kOfflineMemberDisabled)));
        }
    } else if (DistanceTo(*player, *member) > kNearCells) {
        // Exactly 10 cells still counts as near; 11 disables these rows.
        m_pMenuWnd->DisableItems(kFarDisabled, static_cast<int32_t>(std::size(kFarDisabled)));
    }
    const WPoint at{x, y};
    m_pMenuWnd->Popup(&at, true);
}

void CPlayerMenu::OnCommand(int32_t commandId) {
    const MenuTarget& t = m_Target;
    CTeamRequests& requests = m_Team.Requests();
    switch (commandId) {
    case kCmdInvite: {
        // The line names the target as it is now: the host may change it while the request goes out.
        CLineBuffer line;
        line.Append("您向[").AppendField(t.szName).Append("]发出了组队邀请.");
        // The line is shown only when SendInvite reports success.
        if (requests.SendInvite(t.nRoleId)) {
            ShowLine(line.Text());
        }
        break;
    }
    case kCmdApply:
        requests.SendApply(t.nRoleId);
        break;
    case kCmdLeave:
        requests.SendLeave();
        break;
    case kCmdKick:
        requests.SendKick(t.nRoleId);
        break;
    case kCmdChangeLeader:
        requests.SendChangeLeader(t.nRoleId);
        break;
    case kCmdChangeLootRule:
        // The menu comes back where it was, with the three rules.
        Fill(kLootRuleMenu);
        // Fill checks the window itself, but Popup needs its own test. Without a point the window
        // keeps its corner and only its height changes: 3 * 15 + 4 = 49 pixels.
        if (m_pMenuWnd != nullptr) {
            m_pMenuWnd->Popup(nullptr, true);
        }
        break;
    case kCmdLootFree:
        requests.SendLootRule(kLootFree);
        break;
    case kCmdLootLeader:
        requests.SendLootRule(kLootLeader);
        break;
    case kCmdLootRoundRobin:
        requests.SendLootRule(kLootRoundRobin);
        break;
    case kCmdFamily:
        InviteToFamily(t.nRoleId);
        break;
    case kCmdWhisper:
        // Passes the name inside m_Target rather than a copy, so the next SetTarget changes the
        // text behind the pointer.
        PostToWindow(kWndWhisper, kMsgWhisper, reinterpret_cast<intptr_t>(t.szName), 0);
        break;
    case kCmdTrade:
        RequestTrade(t.nObjIdLow, t.nObjIdHigh);
        break;
    case kCmdAddFriend:
        AddFriend(t.nRoleId);
        break;
    case kCmdViewEquipment:
        PostToWindow(kWndEquipment, kMsgViewEquipment, ObjectIdParam(t), 0);
        break;
    case kCmdFollow:
        PostCommandToWindow(kWndCharacterCommand, kCmdCodeFollow, ObjectIdParam(t), kFollowParam);
        break;
    case kCmdWorkSkills:
        if (ICharacter* player = m_Team.LocalPlayer()) {
            if (IGameList* list = player->GetList(kListWorkSkills)) {
                // The cast is unchecked: the list found under kListWorkSkills has to be an
                // IWorkSkillList.
                static_cast<IWorkSkillList*>(list)->ShowFor(t.nObjIdLow, t.nObjIdHigh);
            }
        }
        break;
    case kCmdViewWarSoul:
        PostToWindow(kWndWarSoul, kMsgViewWarSoul, ObjectIdParam(t), 0);
        break;
    case kCmdWarSoulTrade:
        PostToWindow(kWndWarSoulTrade, kMsgWarSoulTrade, ObjectIdParam(t), 0);
        break;
    case kCmdViewGarment:
        PostToWindow(kWndGarment, kMsgViewGarment, ObjectIdParam(t), 0);
        break;
    case kCmdBecomeApprentice:
        AskToBeApprentice(t.nRoleId);
        break;
    case kCmdTakeApprentice:
        TakeApprentice(t.nRoleId);
        break;
    case kCmdViewSpirit:
        PostToWindow(kWndSpirit, kMsgViewSpirit, ObjectIdParam(t), 0);
        break;
    case kCmdBattleTeam:
        InviteToBattleTeam(t.nRoleId);
        break;
    // The header row's id -1 ends here and does nothing.
    default:
        break;
    }
}

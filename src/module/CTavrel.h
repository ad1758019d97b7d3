#pragma once

#include "core/ModuleEntry.h"
#include "module/CBoardCloseListener.h"
#include "module/Tavrel.h"
#include "popup/CPopBoxController.h"
#include "portrait/CHeadTable.h"
#include "recruit/CCreateTeamWnd.h"
#include "recruit/CTeamRecruitWnd.h"
#include "team/CTeamMsgHandler.h"
#include "team/CTeamRoster.h"
#include "ui/menu/MenuTarget.h"
#include "ui/status/CStatusWnd.h"

class CMenuWnd;
class HostServices;
class ITimerService;
struct MenuEntry;
class IUIPackage;

// The one module object: owns every part of the module and is the host's way in.
class CTavrel final : public ITavrel,
                      public IPacketListener,
                      public IMenuListener,
                      public IStatusWndListener,
                      public IActionListener {
public:
    static constexpr int kStatusWndCount = 4;

    // Builds the object on first use; null when it cannot be allocated.
    static CTavrel* GetInstance();
    // The object when it exists; never builds one. For code that may run after Release.
    static CTavrel* FindInstance() { return s_pInstance; }

    int32_t Create(HostServices* host);
    // While start-up runs, and from a failed start-up to its release: a host that asks for the
    // module again from inside it gets none.
    bool IsCreating() const { return m_bCreating; }

    // ITavrel
    void Release() override;
    void ShowPlayerMenu(ICharacter* character, const ScreenPoint* point, int32_t show) override;
    int32_t IsTeamMember(int32_t roleId) override;
    void LeaveTeam() override;
    const int32_t* GetMemberIds(int32_t* count) override;
    int32_t GetLeaderId() override;
    int32_t GetAcceptInvites() override { return m_bAcceptInvites; }
    void SetAcceptInvites(int32_t accept) override { m_bAcceptInvites = accept; }
    void InviteByName(const char* name) override;
    void InviteByRoleId(int32_t roleId) override;
    int32_t GetTeamId() override { return m_Roster.GetTeamId(); }

    virtual ~CTavrel();

    // IPacketListener: team messages.
    int32_t OnPacket(const uint8_t* data, int32_t length) override;
    // IActionListener: host actions 2, 6 and the location answers.
    void OnAction(IAction* action) override;

    // The context menus (PlayerMenus.cpp).
    void OnMenuCommand(int32_t commandId) override;
    // A press on a teammate's status window.
    void OnStatusWndClick(int32_t button, int32_t flags, int32_t x, int32_t y,
                          const TeamMemberInfo* member) override;
    // The server's answer to the team-state query about a player.
    void OnTeamStateAnswer(int32_t roleId, bool inTeam);
    void FillMenu(const MenuEntry* table);
    bool InTeam() const { return m_Roster.Count() > 0; }
    bool CanMasterApprentice(uint32_t idLow, uint32_t idHigh, int32_t commandId) const;
    bool CanJoinBattleTeam(uint32_t idLow, uint32_t idHigh) const;
    CMenuWnd* GetMenuWnd() const { return m_pMenuWnd; }

    // The status windows (StatusWindows.cpp). Gives each other member of the roster a status
    // window, in roster order.
    void RefreshStatusWindows();
    void RefreshLeaderMarks();

    ICharacter* GetLocalPlayer() const;
    // Once released the object only waits for the outermost entry to free it (ModuleEntry).
    bool IsReleased() const { return m_bReleased; }
    CTeamRoster& GetRoster() { return m_Roster; }
    CTeamMsgHandler& GetMsgHandler() { return m_MsgHandler; }
    CPopBoxController& GetPopBoxes() { return m_PopBoxes; }
    CHeadTable& GetHeadTable() { return m_HeadTable; }
    // Whether the pointer is over the visible dialog (recruit/DialogCursor.cpp).
    bool IsCursorInCreateTeamWnd();
    bool IsCursorInRecruitWnd();

private:
    CTavrel();
    CTavrel(const CTavrel&) = delete;
    CTavrel& operator=(const CTavrel&) = delete;

    // Withdraws everything the host holds of the module: registrations, timers, windows.
    void Teardown(HostServices& host);
    int32_t CreateParts(HostServices* host);
    void ResetTeam();
    bool CreateStatusWindows(IUIPackage* package);
    void HideStatusWindows();
    // The checks both invitation operations make after the self check; prints the refusal.
    bool MayInvite(ICharacter& player);
    // Rows 211, 212 and 214 of the menu just filled, for the target's object.
    void EvaluatePlayerRows();
    // Cells between the local player and the member; 1000000 when the member is out of view.
    int32_t DistanceTo(ICharacter& player, const TeamMemberInfo& member) const;

    int32_t m_bCreated = 0;
    bool m_bCreating = false;
    bool m_bReleased = false;
    RetiredObject m_Retired;
    HostServices* m_pHost = nullptr;
    CTeamMsgHandler m_MsgHandler;
    CTeamRoster m_Roster;
    CMenuWnd* m_pMenuWnd = nullptr;
    ScreenPoint m_ptMenu{0, 0};
    // Whether the menu that waits for the server's team-state answer was asked for shown.
    bool m_bShowOnAnswer = true;
    CStatusWnd m_StatusWnds[kStatusWndCount];
    MenuTarget m_Target;
    CHeadTable m_HeadTable;
    CPopBoxController m_PopBoxes;
    int32_t m_bAcceptInvites = 1;
    // Counts the status windows' refreshes, so that one can tell that another ran inside it.
    uint32_t m_nRefreshes = 0;
    CTeamRecruitWnd m_RecruitWnd;
    CCreateTeamWnd m_CreateTeamWnd;
    CBoardCloseListener m_BoardCloser;

    static CTavrel* s_pInstance;
};

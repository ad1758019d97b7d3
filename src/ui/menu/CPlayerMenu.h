#pragma once

#include "ui/menu/MenuTarget.h"

#include <cstdint>

class CMenuWnd;
class ICharacter;
class IMenuListener;
class IUIPackage;
class TeamContext;
struct MenuEntry;
struct ScreenPoint;
struct TeamMemberInfo;

// The context menus opened for players and teammates, and what their commands do. The menu
// window is the player menu's own; its rows are filled from the menu tables.
class CPlayerMenu {
public:
    explicit CPlayerMenu(TeamContext& team) : m_Team(team) {}
    ~CPlayerMenu();
    CPlayerMenu(const CPlayerMenu&) = delete;
    CPlayerMenu& operator=(const CPlayerMenu&) = delete;

    // Builds the window from the menu description, filled with the invite menu; a chosen row goes
    // to the listener.
    bool Create(IUIPackage* package, IMenuListener* listener);
    // Takes the window off the desktop, so that the host may destroy the desktop.
    void Detach();
    void Destroy();

    // The menu for a character at a point; show 0 hides the menu and fills it unshown. For a
    // player outside the team the menu waits for the server's team-state answer.
    void Show(ICharacter* character, const ScreenPoint* point, int32_t show);
    // The server's answer to the team-state query about a player.
    void OnTeamStateAnswer(int32_t roleId, bool inTeam);
    // A press on a teammate's status window.
    void OnStatusWndClick(int32_t button, int32_t x, int32_t y, const TeamMemberInfo* member);
    void OnCommand(int32_t commandId);

    CMenuWnd* GetMenuWnd() const { return m_pMenuWnd; }

private:
    void Fill(const MenuEntry* table);
    bool CanMasterApprentice(uint32_t idLow, uint32_t idHigh, int32_t commandId) const;
    bool CanJoinBattleTeam(uint32_t idLow, uint32_t idHigh) const;
    // Rows 211, 212 and 214 of the menu just filled, for the target's object.
    void EvaluatePlayerRows();

    TeamContext& m_Team;
    CMenuWnd* m_pMenuWnd = nullptr;
    // Where the last menu was asked for.
    int32_t m_nMenuX = 0;
    int32_t m_nMenuY = 0;
    // Whether the menu that waits for the server's team-state answer was asked for shown.
    bool m_bShowOnAnswer = true;
    MenuTarget m_Target;
};

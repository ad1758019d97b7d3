#pragma once

#include "team/CTeamRequests.h"

#include <cstdint>

class CPlayerMenu;
class CPopBoxController;
class CStatusPanel;
class TeamContext;
class TeamSnapshot;

// The team messages the server sends, and (from CTeamRequests) every request the module sends.
// Each inbound sub-type has one rule: the body length it must have and its handler. The handler
// holds no team data: the team is the roster's, and the parts it tells are the module's.
class CTeamMsgHandler final : public CTeamRequests {
public:
    // Nothing of the others is used while the handler is made.
    CTeamMsgHandler(CTeamRoster& roster, TeamContext& team, CPopBoxController& boxes, CStatusPanel& status,
                    CPlayerMenu& menu);

    // 1 when the body was handled, 0 when it was refused.
    int32_t Dispatch(const uint8_t* body, int32_t length);

private:
    using Handler = int32_t (CTeamMsgHandler::*)(const uint8_t* body, int32_t length);
    // A sub-type the module accepts: its body is exactly nLength bytes long, or at least that long
    // when bAtLeast is set and the handler checks the exact length itself.
    struct InboundRule {
        uint8_t bySubType;
        int32_t nLength;
        bool bAtLeast;
        Handler pHandler;
    };
    // The rule of a sub-type, or null when the module does not accept it.
    static const InboundRule* FindRule(uint8_t subType);

    int32_t OnInvite(const uint8_t* body, int32_t length);
    int32_t OnInviteAnswer(const uint8_t* body, int32_t length);
    int32_t OnApply(const uint8_t* body, int32_t length);
    int32_t OnApplyAnswer(const uint8_t* body, int32_t length);
    // What a kick and a departure each say and do; the rest they share.
    struct Departure {
        const char* szOwnLine;  // when the player is the one who goes
        bool bOwnClearsDisplay; // the team display is told there is no leader
        const char* szOtherText;
        bool bNotifies; // the event notifier hears that a member left
    };
    int32_t OnKicked(const uint8_t* body, int32_t length);
    int32_t OnLeft(const uint8_t* body, int32_t length);
    int32_t OnDeparture(const uint8_t* body, const Departure& departure);
    int32_t OnLootRuleProposal(const uint8_t* body, int32_t length);
    int32_t OnLootRuleResult(const uint8_t* body, int32_t length);
    int32_t OnLeaderChanged(const uint8_t* body, int32_t length);
    int32_t OnTeamInfo(const uint8_t* body, int32_t length);
    int32_t OnMemberJoined(const uint8_t* body, int32_t length);
    int32_t OnTeamStateAnswer(const uint8_t* body, int32_t length);
    int32_t OnMemberUpdate(const uint8_t* body, int32_t length);
    int32_t OnTeamDisbanded(const uint8_t* body, int32_t length);
    int32_t OnMemberObjectId(const uint8_t* body, int32_t length);
    int32_t OnServerText(const uint8_t* body, int32_t length);
    int32_t OnRecruitOwnEntry(const uint8_t* body, int32_t length);
    int32_t OnRecruitFirstPage(const uint8_t* body, int32_t length);
    int32_t OnRecruitNextPage(const uint8_t* body, int32_t length);
    int32_t OnRecruitPage(const uint8_t* body, int32_t length, bool firstPage);
    int32_t OnRecruitWithdraw(const uint8_t* body, int32_t length);
    int32_t OnRecruitApply(const uint8_t* body, int32_t length);

    void PostSnapshot(const TeamSnapshot& snapshot);
    CTeamRoster& Roster();

    TeamContext& m_Team;
    CPopBoxController& m_Boxes;
    CStatusPanel& m_Status;
    CPlayerMenu& m_Menu;
};

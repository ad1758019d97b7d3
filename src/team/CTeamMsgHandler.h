#pragma once

#include <cstdint>

class CTavrel;
class CTeamRoster;
class TeamSnapshot;

// Decodes the team messages the server sends and builds every request the module sends. It holds
// no data: the team is the roster's.
class CTeamMsgHandler {
public:
    // The handler belongs to the module object, which it reaches for the team and the windows.
    explicit CTeamMsgHandler(CTavrel& module) : m_Module(module) {}
    virtual ~CTeamMsgHandler() = default;
    CTeamMsgHandler(const CTeamMsgHandler&) = delete;
    CTeamMsgHandler& operator=(const CTeamMsgHandler&) = delete;

    // 1 when the body was handled, 0 when it was refused.
    int32_t Dispatch(const uint8_t* body, int32_t length);

    // Frames the body as a team message and hands it to the network output.
    void SendTeamMessage(const void* body, int32_t length);

    // 1 when the invitation went out.
    int32_t SendInvite(int32_t roleId);
    void SendInviteByName(const char* name);
    // Names are read up to their NUL, at most 32 bytes.
    void AnswerInvite(int32_t inviterId, int32_t headKey, const char* name, int32_t agree);
    void SendApply(int32_t roleId);
    void AnswerApply(int32_t applicantId, int32_t headKey, const char* name, int32_t agree);
    void AnswerApplyDetail(int32_t applicantId, int32_t headKey, const char* name, int32_t prof,
                           int32_t level, int32_t agree);
    void SendKick(int32_t roleId);
    void SendLeave();
    void SendLootRule(uint8_t rule);
    void SendLootVote(uint8_t rule, int32_t agree);
    void SendChangeLeader(int32_t roleId);
    void SendTeamStateQuery(int32_t roleId);
    void SendLocationQuery();
    void SendRecruitPublish(const void* body, int32_t length);
    void SendRecruitPageRequest(int32_t page);
    void SendRecruitWithdraw(int32_t teamId);
    void SendRecruitApply(int32_t teamId);

private:
    int32_t OnInvite(const uint8_t* body);
    int32_t OnInviteAnswer(const uint8_t* body);
    int32_t OnApply(const uint8_t* body);
    int32_t OnApplyAnswer(const uint8_t* body);
    // What a kick and a departure each say and do; the rest they share.
    struct Departure {
        const char* szOwnLine;  // when the player is the one who goes
        bool bOwnClearsDisplay; // the team display is told there is no leader
        const char* szOtherText;
        bool bNotifies; // the event notifier hears that a member left
    };
    int32_t OnKicked(const uint8_t* body);
    int32_t OnLeft(const uint8_t* body);
    int32_t OnDeparture(const uint8_t* body, const Departure& departure);
    int32_t OnLootRuleProposal(const uint8_t* body);
    int32_t OnLootRuleResult(const uint8_t* body);
    int32_t OnLeaderChanged(const uint8_t* body);
    int32_t OnTeamInfo(const uint8_t* body, int32_t length);
    int32_t OnMemberJoined(const uint8_t* body);
    int32_t OnTeamStateAnswer(const uint8_t* body);
    int32_t OnMemberUpdate(const uint8_t* body);
    int32_t OnTeamDisbanded(const uint8_t* body);
    int32_t OnMemberObjectId(const uint8_t* body);
    int32_t OnServerText(const uint8_t* body, int32_t length);
    int32_t OnRecruitOwnEntry(const uint8_t* body, int32_t length);
    int32_t OnRecruitPage(const uint8_t* body, int32_t length, bool firstPage);
    int32_t OnRecruitWithdraw(const uint8_t* body);
    int32_t OnRecruitApply(const uint8_t* body);

    void PostSnapshot(const TeamSnapshot& snapshot);
    CTeamRoster& Roster();

    CTavrel& m_Module;
};

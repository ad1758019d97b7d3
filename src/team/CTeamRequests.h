#pragma once

#include <cstdint>

class CTeamRoster;

// Builds every request the module sends to the server, from its arguments, the roster and the
// local player. Some check the team first and print a line instead of sending.
class CTeamRequests {
public:
    explicit CTeamRequests(CTeamRoster& roster) : m_Roster(roster) {}
    virtual ~CTeamRequests() = default;
    CTeamRequests(const CTeamRequests&) = delete;
    CTeamRequests& operator=(const CTeamRequests&) = delete;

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
    CTeamRoster& m_Roster;
};

#pragma once

#include <cstdint>

class CTeamRequests;
class CTeamRoster;
class ICharacter;

// What the module's parts are handed of the team when they are made: the roster, the requests that
// go out, the local player and the invitation switch. The module closes it when it is released; a
// part entered after that (inside the host call that released the module) acts for nobody.
class TeamContext {
public:
    TeamContext(CTeamRoster& roster, CTeamRequests& requests) : m_Roster(roster), m_Requests(requests) {}
    TeamContext(const TeamContext&) = delete;
    TeamContext& operator=(const TeamContext&) = delete;

    CTeamRoster& Roster() const { return m_Roster; }
    CTeamRequests& Requests() const { return m_Requests; }

    bool IsOpen() const { return m_bOpen; }
    void Close() { m_bOpen = false; }

    // The host's local player while the module is open; null otherwise.
    ICharacter* LocalPlayer() const;
    // In a team while the roster holds a member, whatever the team's id: a server may number a
    // team 0.
    bool InTeam() const;
    // The leader's role id, 0 without a team.
    int32_t LeaderId() const;
    // Whether the open module's team is led by that role.
    bool IsLeader(int32_t roleId) const { return m_bOpen && LeaderId() == roleId; }

    // While 0 every invitation is refused at once.
    int32_t AcceptsInvites() const { return m_bAcceptInvites; }
    void SetAcceptInvites(int32_t accept) { m_bAcceptInvites = accept; }

private:
    CTeamRoster& m_Roster;
    CTeamRequests& m_Requests;
    bool m_bOpen = true;
    int32_t m_bAcceptInvites = 1;
};

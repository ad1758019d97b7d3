/*
 * Keeps two maps in step: the teams by id, and each member's role id with the id of its team. Put,
 * Join, Remove and Erase change both together, because TeamOf goes through the second map and then
 * the first. Form picks an id and leaves the rest to Put, while Dissolve, and Remove when too few
 * members are left, end in Erase.
 */
#include "sandbox/server/TeamDirectory.h"

#include <algorithm>
#include <utility>

namespace sandbox {

bool ServerTeam::Has(int32_t roleId) const {
    return std::find(members.begin(), members.end(), roleId) != members.end();
}

bool ServerTeam::Full() const {
    return members.size() >= TeamDirectory::kMaxMembers;
}

ServerTeam* TeamDirectory::Find(int32_t teamId) {
    const auto it = m_Teams.find(teamId);
    return it == m_Teams.end() ? nullptr : &it->second;
}

ServerTeam* TeamDirectory::TeamOf(int32_t roleId) {
    const auto it = m_TeamOfRole.find(roleId);
    return it == m_TeamOfRole.end() ? nullptr : Find(it->second);
}

ServerTeam& TeamDirectory::Form(int32_t leader, std::vector<int32_t> members, uint8_t rule) {
    // Put can take ids ahead of the counter, so used ones are skipped: with 501 and 502 kept, the
    // new team gets 503.
    while (m_Teams.count(m_nNextId) != 0) {
        ++m_nNextId;
    }
    return Put(m_nNextId++, leader, std::move(members), rule);
}

ServerTeam& TeamDirectory::Put(int32_t teamId, int32_t leader, std::vector<int32_t> members, uint8_t rule) {
    // The old team's member entries go first, so TeamOf below finds only other teams, and a member
    // missing from the new list keeps no stale entry.
    Erase(teamId);
    for (int32_t member : members) {
        if (const ServerTeam* other = TeamOf(member)) {
            Remove(other->nId, member);
        }
        m_TeamOfRole[member] = teamId;
    }
    ServerTeam& team = m_Teams[teamId];
    team = ServerTeam{teamId, leader, rule, std::move(members)};
    return team;
}

bool TeamDirectory::Join(ServerTeam& team, int32_t roleId) {
    if (team.Full() || team.Has(roleId)) {
        return false;
    }
    team.members.push_back(roleId);
    m_TeamOfRole[roleId] = team.nId;
    return true;
}

TeamDirectory::Removal TeamDirectory::Remove(int32_t teamId, int32_t roleId) {
    ServerTeam* team = Find(teamId);
    if (team == nullptr || !team->Has(roleId)) {
        return {};
    }
    std::erase(team->members, roleId);
    m_TeamOfRole.erase(roleId);
    Removal removal{true, false, 0};
    // From a team of 7 and 9, taking out 7 leaves 9 as nLastMember, and Erase clears 9's entry
    // too.
    if (team->members.size() < 2) {
        removal.bDissolved = true;
        removal.nLastMember = team->members.empty() ? 0 : team->members.front();
        Erase(teamId);
        return removal;
    }
    if (team->nLeader == roleId) {
        team->nLeader = team->members.front();
    }
    return removal;
}

void TeamDirectory::Dissolve(int32_t teamId) {
    Erase(teamId);
}

void TeamDirectory::Erase(int32_t teamId) {
    const auto it = m_Teams.find(teamId);
    if (it == m_Teams.end()) {
        return;
    }
    for (int32_t member : it->second.members) {
        m_TeamOfRole.erase(member);
    }
    m_Teams.erase(it);
}

} // namespace sandbox

/*
 * Keeps the members in a list and mirrors their role ids in an array of five, packed to the front
 * with zeros behind. Add and Remove rebuild the array after the list has changed; Update can leave
 * it alone, since it matches on the role id and so cannot alter one. Changes of the team raise the
 * revision, which message handlers compare to learn whether it moved on under them. Locations sit
 * in a separate list and do not raise it.
 */
#include "team/CTeamRoster.h"

#include <algorithm>

const TeamMemberInfo* CTeamRoster::Find(int32_t roleId) const {
    for (const TeamMemberInfo& member : m_lstMembers) {
        if (member.nRoleId == roleId) {
            return &member;
        }
    }
    return nullptr;
}

void CTeamRoster::RebuildMemberIds() {
    ++m_nRevision;
    int place = 0;
    for (const TeamMemberInfo& member : m_lstMembers) {
        if (place == kMaxMembers) {
            break;
        }
        m_aMemberIds[place++] = member.nRoleId;
    }
    std::fill(m_aMemberIds + place, m_aMemberIds + kMaxMembers, 0);
}

void CTeamRoster::Add(const TeamMemberInfo& member) {
    if (Count() >= kMaxMembers) {
        return;
    }
    if (Find(member.nRoleId) == nullptr) {
        m_lstMembers.push_back(member);
    }
    // Runs for a duplicate too, so the revision rises although no member was added. A full roster
    // has returned above without raising it.
    RebuildMemberIds();
}

void CTeamRoster::Remove(int32_t roleId) {
    auto it = std::find_if(m_lstMembers.begin(), m_lstMembers.end(),
                           [roleId](const TeamMemberInfo& member) { return member.nRoleId == roleId; });
    if (it != m_lstMembers.end()) {
        m_lstMembers.erase(it);
    }
    // A team of one is no team.
    if (Count() < 2) {
        // From two members, one removal leaves one, and the team id, leader, loot rule and
        // locations go along with the last member.
        Clear();
    } else {
        RebuildMemberIds();
    }
}

void CTeamRoster::Update(const TeamMemberInfo& member) {
    for (TeamMemberInfo& stored : m_lstMembers) {
        if (stored.nRoleId == member.nRoleId) {
            stored = member;
            ++m_nRevision;
            return;
        }
    }
}

int32_t CTeamRoster::Get(int32_t roleId, TeamMemberInfo* out) const {
    const TeamMemberInfo* member = Find(roleId);
    if (member == nullptr) {
        return 0;
    }
    if (out != nullptr) {
        *out = *member;
    }
    return 1;
}

int32_t CTeamRoster::Contains(int32_t roleId) const {
    return Find(roleId) != nullptr ? 1 : 0;
}

void CTeamRoster::Clear() {
    m_lstMembers.clear();
    m_nLootRule = 0;
    m_nTeamId = 0;
    m_nLeaderId = 0;
    m_lstLocations.clear();
    std::fill(m_aMemberIds, m_aMemberIds + kMaxMembers, 0);
    ++m_nRevision;
}

void CTeamRoster::SetLocation(int32_t roleId, int32_t locationId) {
    // Any role's answer is kept, member or not: a teammate who leaves and comes back is shown where
    // it was last seen until a new answer comes.
    for (LocationEntry& entry : m_lstLocations) {
        if (entry.nRoleId == roleId) {
            entry.nLocationId = locationId;
            return;
        }
    }
    m_lstLocations.push_back({roleId, locationId});
}

int32_t CTeamRoster::GetLocation(int32_t roleId) const {
    for (const LocationEntry& entry : m_lstLocations) {
        if (entry.nRoleId == roleId) {
            return entry.nLocationId;
        }
    }
    return -1;
}

#pragma once

#include "common/CNodePool.h"
#include "tavrel/TeamMemberInfo.h"

#include <cstdint>
#include <list>

// The player's team as the server last described it, and where the roles answered about were last
// seen. Lookups walk the lists from the front, with no index: a team has at most five members.
class CTeamRoster {
public:
    struct LocationEntry {
        int32_t nRoleId;
        int32_t nLocationId;
    };
    using MemberList = std::list<TeamMemberInfo, CPoolAllocator<TeamMemberInfo>>;
    static constexpr int kMaxMembers = 5;

    CTeamRoster() = default;
    virtual ~CTeamRoster() = default;

    // Nothing on a full roster or for a role id already present.
    void Add(const TeamMemberInfo& member);
    // A removal that leaves fewer than two members clears the whole roster.
    void Remove(int32_t roleId);
    // Overwrites the member with the record's role id; the id array is left as it is.
    void Update(const TeamMemberInfo& member);
    int32_t Get(int32_t roleId, TeamMemberInfo* out) const;
    int32_t Contains(int32_t roleId) const;
    int32_t Count() const { return static_cast<int32_t>(m_lstMembers.size()); }
    const MemberList& Members() const { return m_lstMembers; }
    const int32_t* MemberIds() const { return m_aMemberIds; }
    void Clear();

    // Counts the changes of the team, so that a handler can tell whether the team is still the one
    // it made.
    uint32_t Revision() const { return m_nRevision; }

    void SetLootRule(int32_t rule) {
        m_nLootRule = rule;
        ++m_nRevision;
    }
    int32_t GetLootRule() const { return m_nLootRule; }
    void SetTeamId(int32_t teamId) {
        m_nTeamId = teamId;
        ++m_nRevision;
    }
    int32_t GetTeamId() const { return m_nTeamId; }
    void SetLeaderId(int32_t roleId) {
        m_nLeaderId = roleId;
        ++m_nRevision;
    }
    int32_t GetLeaderId() const { return m_nLeaderId; }
    int32_t IsLeader(int32_t roleId) const { return roleId == m_nLeaderId ? 1 : 0; }

    // One entry per role id, member or not; entries go only with Clear.
    void SetLocation(int32_t roleId, int32_t locationId);
    // -1 when the role id has no entry.
    int32_t GetLocation(int32_t roleId) const;

private:
    const TeamMemberInfo* Find(int32_t roleId) const;
    void RebuildMemberIds();

    uint32_t m_nRevision = 0;
    int32_t m_nLootRule = 0;
    int32_t m_nTeamId = 0;
    int32_t m_nLeaderId = 0;
    MemberList m_lstMembers;
    int32_t m_aMemberIds[kMaxMembers] = {};
    std::list<LocationEntry, CPoolAllocator<LocationEntry>> m_lstLocations;
};

#pragma once

#include <cstddef>
#include <cstdint>

// One team member: the same 52 bytes in memory and on the wire.
struct TeamMemberInfo {
    int32_t nRoleId;
    uint32_t nObjIdLow;
    uint32_t nObjIdHigh;
    int32_t nHeadKey;
    char szName[32];
    int32_t bOnline;
};
static_assert(sizeof(TeamMemberInfo) == 52);
static_assert(offsetof(TeamMemberInfo, nObjIdLow) == 4);
static_assert(offsetof(TeamMemberInfo, nObjIdHigh) == 8);
static_assert(offsetof(TeamMemberInfo, nHeadKey) == 12);
static_assert(offsetof(TeamMemberInfo, szName) == 16);
static_assert(offsetof(TeamMemberInfo, bOnline) == 48);

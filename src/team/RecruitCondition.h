#pragma once

#include <cstddef>
#include <cstdint>

// One recruit condition: the same 12 bytes in memory and on the wire.
struct RecruitCondition {
    int32_t nProf;
    int32_t nMinLevel;
    int32_t nMaxLevel;
};
static_assert(sizeof(RecruitCondition) == 12);
static_assert(offsetof(RecruitCondition, nMinLevel) == 4);
static_assert(offsetof(RecruitCondition, nMaxLevel) == 8);

#pragma once

#include "common/ByteOrder.h"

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

// A condition as the wire holds it: three little-endian words.
inline RecruitCondition ReadRecruitCondition(const uint8_t* at) {
    return RecruitCondition{LoadI32(at), LoadI32(at + offsetof(RecruitCondition, nMinLevel)),
                            LoadI32(at + offsetof(RecruitCondition, nMaxLevel))};
}

inline void WriteRecruitCondition(uint8_t* at, const RecruitCondition& condition) {
    StoreI32(at, condition.nProf);
    StoreI32(at + offsetof(RecruitCondition, nMinLevel), condition.nMinLevel);
    StoreI32(at + offsetof(RecruitCondition, nMaxLevel), condition.nMaxLevel);
}

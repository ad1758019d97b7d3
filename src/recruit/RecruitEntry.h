#pragma once

#include "team/RecruitCondition.h"

#include <cstdint>
#include <list>
#include <string>

// One team on the recruit board. The conditions are a list so that a line of a list box can carry
// a condition's address for as long as the condition is kept.
struct RecruitEntry {
    int32_t nTeamId = 0;
    std::string strName; // GBK
    std::list<RecruitCondition> lstConditions;
    int32_t nMemberCount = 0;
};

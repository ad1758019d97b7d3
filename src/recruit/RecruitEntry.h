#pragma once

#include "common/CNodePool.h"
#include "team/RecruitCondition.h"

#include <cstddef>
#include <cstdint>
#include <list>
#include <string>

// A team's name on the board, its storage drawn from the node pool like the entry's own.
using RecruitName = std::basic_string<char, std::char_traits<char>, CPoolAllocator<char>>;

// One team on the recruit board. The conditions are a list so that a line of a list box can carry
// a condition's address for as long as the condition is kept. Entries come and go with every page:
// all their storage comes from the node pool, so that a board that has shown a page as large
// allocates nothing for the next.
struct RecruitEntry {
    int32_t nTeamId = 0;
    RecruitName strName; // GBK
    std::list<RecruitCondition, CPoolAllocator<RecruitCondition>> lstConditions;
    int32_t nMemberCount = 0;
    // The slot of the entry's line on the board (XListBox::GetSlotData), as last seen.
    size_t nLineSlot = SIZE_MAX;
};

#pragma once

#include <cstdint>

// Loot rules.
enum : int32_t { kLootFree = 0, kLootRoundRobin = 1, kLootLeader = 2 };

// Everything the module says of a loot rule, one row per rule in the order of their numbers.
struct LootRuleTexts {
    const char* szMenuRow;    // its row in the loot-rule menu
    const char* szMenuHeader; // the first row of the own menus while it is in force
    const char* szJoined;     // the end of the line of a team joined under it
    const char* szChanged;    // the line of a vote that made it the rule
    const char* szAlready;    // the line of a proposal of the rule in force
    const char* szQuestion;   // the members' yes/no box of a proposal
};

inline constexpr LootRuleTexts kLootRuleTexts[] = {
    /* kLootFree */ {"自由拾取", "**自由拾取**", "自由拾取！", "分配方式改为自由拾取!",
                     "队伍的分配方式已经为自由拾取!", "队长建议把队伍的分配方式改为自由拾取,你同意吗?"},
    /* kLootRoundRobin */
    {"轮流拾取", "**轮流拾取**", "轮流拾取！", "分配方式改为轮流拾取!", "队伍的分配方式已经为轮流拾取!",
     "队长建议把队伍的分配方式改为轮流拾取,你同意吗?"},
    /* kLootLeader */
    {"队长拾取", "**队长拾取**", "队长拾取！", "分配方式改为队长拾取!", "队伍的分配方式已经为队长拾取!",
     "队长建议把队伍的分配方式改为队长拾取,你同意吗?"},
};
static_assert(kLootFree == 0 && kLootRoundRobin == 1 && kLootLeader == 2);

// The texts of a rule the module knows; null for any other number.
inline const LootRuleTexts* FindLootRuleTexts(int32_t rule) {
    return rule >= 0 && rule < static_cast<int32_t>(sizeof(kLootRuleTexts) / sizeof(kLootRuleTexts[0]))
               ? &kLootRuleTexts[rule]
               : nullptr;
}

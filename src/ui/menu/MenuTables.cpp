/*
 * Holds the rows of the player menus with the command ids they send, and the id lists that grey
 * out rows for offline or distant teammates. CPlayerMenu::Fill walks a row table until id 0, so
 * the closing entry is required, while the id lists have no terminator and are passed with their
 * length. Rows appear on screen in table order.
 */
#include "ui/menu/MenuTables.h"

#include "team/LootRules.h"

// Show puts the current rule's header into a local copy, so the text in row 0 only holds the
// place.
const MenuEntry kOwnLeaderMenu[kOwnMenuSize] = {
    {kCmdNone, kLootRuleTexts[kLootFree].szMenuHeader},
    {kCmdChangeLootRule, "更改分配方式"},
    {kCmdLeave, "离开队伍"},
    {0, nullptr},
};

// One entry shorter than the leader's table, as it has no row for changing the rule; a reader must
// stop at id 0 and not count to kOwnMenuSize.
const MenuEntry kOwnMemberMenu[kOwnMenuSize - 1] = {
    {kCmdNone, kLootRuleTexts[kLootFree].szMenuHeader},
    {kCmdLeave, "离开队伍"},
    {0, nullptr},
};

const MenuEntry kLeaderTeammateMenu[] = {
    {kCmdChangeLeader, "更换队长"},
    {kCmdWhisper, "悄悄话"},
    {kCmdTrade, "交易(Ctrl+V)"},
    {kCmdViewEquipment, "查看装备(Ctrl+右键)"},
    {kCmdViewGarment, "查看天衣"},
    {kCmdAddFriend, "加为好友"},
    {kCmdWorkSkills, "工作技能"},
    {kCmdFollow, "跟随(Ctrl+F)"},
    {kCmdFamily, "加入家族"},
    {kCmdViewWarSoul, "查看战魂"},
    {kCmdWarSoulTrade, "战魂交易"},
    {kCmdTakeApprentice, "收徒"},
    {kCmdBecomeApprentice, "拜师"},
    {kCmdKick, "踢出队伍"},
    {kCmdViewSpirit, "查看元神"},
    {kCmdBattleTeam, "加入战队"},
    {0, nullptr},
};

// The rows every menu on another player shows, in their order.
// clang-format off
#define PLAYER_ROWS                                                                               \
    {kCmdWhisper, "悄悄话"}, {kCmdTrade, "交易(Ctrl+V)"}, {kCmdViewEquipment, "查看装备(Ctrl+右键)"}, \
    {kCmdViewGarment, "查看天衣"}, {kCmdAddFriend, "加为好友"}, {kCmdWorkSkills, "工作技能"},         \
    {kCmdFollow, "跟随(Ctrl+F)"}, {kCmdFamily, "加入家族"}, {kCmdViewWarSoul, "查看战魂"},            \
    {kCmdWarSoulTrade, "战魂交易"}, {kCmdTakeApprentice, "收徒"}, {kCmdBecomeApprentice, "拜师"},     \
    {kCmdViewSpirit, "查看元神"}, {kCmdBattleTeam, "加入战队"}
// clang-format on

const MenuEntry kInviteMenu[] = {
    {kCmdInvite, "邀请加入(Ctrl+C)"},
    PLAYER_ROWS,
    {0, nullptr},
};

const MenuEntry kApplyMenu[] = {
    {kCmdApply, "申请加入"},
    PLAYER_ROWS,
    {0, nullptr},
};

const MenuEntry kPlayerMenu[] = {
    PLAYER_ROWS,
    {0, nullptr},
};

#undef PLAYER_ROWS

// The rows do not follow id order: they run 107, 109, 108.
const MenuEntry kLootRuleMenu[] = {
    {kCmdLootFree, kLootRuleTexts[kLootFree].szMenuRow},
    {kCmdLootRoundRobin, kLootRuleTexts[kLootRoundRobin].szMenuRow},
    {kCmdLootLeader, kLootRuleTexts[kLootLeader].szMenuRow},
    {0, nullptr},
};

// On null, CPlayerMenu::Show returns without opening the own menu.
const char* LootRuleHeader(int32_t rule) {
    const LootRuleTexts* texts = FindLootRuleTexts(rule);
    return texts != nullptr ? texts->szMenuHeader : nullptr;
}

// Leaves five of the leader's sixteen rows untouched: friend, family, kick and the two war soul
// rows.
const int32_t kOfflineLeaderDisabled[11] = {
    kCmdChangeLeader,     kCmdWhisper,     kCmdTrade,      kCmdViewEquipment,
    kCmdViewSpirit,       kCmdViewGarment, kCmdWorkSkills, kCmdTakeApprentice,
    kCmdBecomeApprentice, kCmdFollow,      kCmdBattleTeam,
};

// The leader's list without kCmdChangeLeader, a row kPlayerMenu does not have.
const int32_t kOfflineMemberDisabled[10] = {
    kCmdWhisper,    kCmdTrade,          kCmdViewEquipment,    kCmdViewSpirit, kCmdViewGarment,
    kCmdWorkSkills, kCmdTakeApprentice, kCmdBecomeApprentice, kCmdFollow,     kCmdBattleTeam,
};

// Used for both teammate menus. kCmdWhisper is absent, so it stays usable at a distance.
const int32_t kFarDisabled[9] = {
    kCmdTrade,          kCmdViewEquipment,    kCmdViewSpirit, kCmdViewGarment, kCmdWorkSkills,
    kCmdTakeApprentice, kCmdBecomeApprentice, kCmdFollow,     kCmdBattleTeam,
};

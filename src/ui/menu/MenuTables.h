#pragma once

#include <cstddef>
#include <cstdint>

// One row of a menu table; a table ends with {0, nullptr}.
struct MenuEntry {
    int32_t nId;
    const char* pText; // GBK
};

// Command ids of the menu rows.
enum : int32_t {
    kCmdNone = -1, // the loot-rule header of the own menus
    kCmdInvite = 101,
    kCmdApply = 102,
    kCmdLeave = 103,
    kCmdKick = 104,
    kCmdChangeLeader = 105,
    kCmdChangeLootRule = 106,
    kCmdLootFree = 107,
    kCmdLootLeader = 108,
    kCmdLootRoundRobin = 109,
    kCmdFamily = 110,
    kCmdWhisper = 202,
    kCmdTrade = 203,
    kCmdAddFriend = 204,
    kCmdViewEquipment = 205,
    kCmdFollow = 206,
    kCmdWorkSkills = 207,
    kCmdViewWarSoul = 208,
    kCmdWarSoulTrade = 209,
    kCmdViewGarment = 210,
    kCmdBecomeApprentice = 211,
    kCmdTakeApprentice = 212,
    kCmdViewSpirit = 213,
    kCmdBattleTeam = 214,
};

// The own menus start with the loot-rule header; the number of entries, terminator included.
constexpr size_t kOwnMenuSize = 4;
extern const MenuEntry kOwnLeaderMenu[kOwnMenuSize];
extern const MenuEntry kOwnMemberMenu[kOwnMenuSize - 1];
extern const MenuEntry kLeaderTeammateMenu[];
extern const MenuEntry kInviteMenu[];
extern const MenuEntry kApplyMenu[];
extern const MenuEntry kPlayerMenu[];
extern const MenuEntry kLootRuleMenu[];

// The header text of the own menus for a loot rule; null for a rule that opens no menu.
const char* LootRuleHeader(int32_t rule);

// Rows disabled for an offline teammate, and for one farther away than the far distance.
extern const int32_t kOfflineLeaderDisabled[11];
extern const int32_t kOfflineMemberDisabled[10];
extern const int32_t kFarDisabled[9];

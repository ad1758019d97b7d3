#pragma once

#include <cstdint>

// Window numbers the module addresses through the host's UI router: the host's windows, then the
// module's own dialogs.
enum : int32_t {
    kWndConfirmBox = 10,
    kWndWhisper = 70,
    kWndCharacterCommand = 120,
    kWndTeamDisplay = 122,
    kWndEquipment = 182,
    kWndWarSoul = 250,
    kWndGarment = 268,
    kWndSpirit = 316,
    kWndWarSoulTrade = 832,
    kWndRecruitBoard = 48115,
    kWndRecruitConditions = 48140,
};

// The host windows' message codes.
constexpr int32_t kMsgConfirmBoxOpening = 13;
constexpr int32_t kMsgTeamDisplayLeader = 2;
constexpr int32_t kMsgWhisper = 70;
constexpr int32_t kMsgViewEquipment = 7;
constexpr int32_t kMsgViewWarSoul = 0;
constexpr int32_t kMsgViewGarment = 7;
constexpr int32_t kMsgViewSpirit = 2;
constexpr int32_t kMsgWarSoulTrade = 1;
// The character command window's codes.
constexpr int32_t kCmdCodeFollow = 9;
constexpr int32_t kCmdCodeSelect = 11;
constexpr int32_t kCmdCodeHostMenu = 12;

// Messages to the module's own dialogs.
enum : int32_t {
    kMsgOpenFirstPage = 401,
    kMsgShowPage = 402,
    kMsgShowOwnEntry = 403,
    kMsgFillConditions = 404,
    kMsgOpenConditions = 405,
    kMsgRemoveTeam = 406,
    kMsgCloseBoard = 407,
};

// Team events told to the host's event notifier.
enum : int32_t {
    kEventInvited = 668,
    kEventMemberJoined = 669,
    kEventLeaderChanged = 670,
    kEventLootVoteEnded = 671,
    kEventTeamLeft = 672,
};

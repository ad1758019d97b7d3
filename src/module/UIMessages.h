#pragma once

#include <cstdint>

// Window numbers and message codes the module posts through the host's UI router.
enum : int32_t {
    kWndTeamDisplay = 122,
    kWndRecruitBoard = 48115,
    kWndRecruitConditions = 48140,
};

// The team display's code for "the leader is now".
constexpr int32_t kMsgTeamDisplayLeader = 2;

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

#pragma once

#include "common/FixedText.h"

#include <cstdint>
#include <optional>

class ICharacter;
struct RecruitEntry;

// A recruit board line: the name at byte 0, a condition at byte 21, the member count out of five
// at byte 46.
struct BoardLine {
    char szText[kLineBufferSize];
};

// ownTeamId is the roster's team id while the player is in a team, none out of a team; player gives
// the profession and level that another team's condition must hold (null: no condition is shown
// for other teams).
BoardLine FormatBoardLine(const RecruitEntry& entry, std::optional<int32_t> ownTeamId, ICharacter* player);

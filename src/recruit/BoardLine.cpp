/*
 * Builds one fixed-column text line for the recruit board. The line starts as spaces, takes the
 * team name from byte 0, and then the condition and the member count overwrite whatever reaches
 * their columns, so the order of writing decides what survives. The player's own team shows its
 * first condition; another team shows the first one the player meets, or none.
 */
#include "recruit/BoardLine.h"

#include "host/Character.h"
#include "recruit/RecruitEntry.h"
#include "recruit/RecruitTexts.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kConditionColumn = 21;
constexpr size_t kCountColumn = 46;
// Writes the condition at its column; the NUL that ends it becomes a space so that the line goes on.
void PutCondition(BoardLine& line, int32_t position, const RecruitCondition& condition,
                  const char* profession) {
    BlankSplitCharacter(line.szText, kConditionColumn);
    char* at = line.szText + kConditionColumn;
    const size_t room = sizeof(line.szText) - kConditionColumn;
    const int written = std::snprintf(at, room, "位置%d:%d级--%d级的%s", position, condition.nMinLevel,
                                      condition.nMaxLevel, profession);
    // At room - 1 the NUL already sits in the buffer's last byte and has to stay. A longer text
    // was cut there too, and its returned length lies past the buffer.
    if (written >= 0 && static_cast<size_t>(written) < room - 1) {
        at[written] = ' ';
    }
}

} // namespace

BoardLine FormatBoardLine(const RecruitEntry& entry, std::optional<int32_t> ownTeamId, ICharacter* player) {
    BoardLine line;
    std::memset(line.szText, ' ', sizeof(line.szText) - 1);
    line.szText[sizeof(line.szText) - 1] = '\0';

    const size_t nameLength = std::min(entry.strName.size(), sizeof(line.szText) - 1);
    std::memcpy(line.szText, entry.strName.data(), nameLength);

    // Out of a team there is no own entry, whatever team id an entry carries.
    if (ownTeamId.has_value() && entry.nTeamId == *ownTeamId) {
        if (!entry.lstConditions.empty()) {
            const RecruitCondition& first = entry.lstConditions.front();
            PutCondition(line, 1, first, ProfessionNameOf(first.nProf));
        }
    } else if (player != nullptr) {
        const int32_t profession = player->GetAttribute(kAttrProfession);
        // Wide, so that adding one to the largest int32 cannot overflow.
        const int64_t level = static_cast<int64_t>(player->GetAttribute(kAttrLevelMinusOne)) + 1;
        int32_t position = 1;
        for (const RecruitCondition& condition : entry.lstConditions) {
            if (condition.nProf == profession && condition.nMinLevel <= level &&
                level <= condition.nMaxLevel) {
                PutCondition(line, position, condition, ProfessionNameOf(profession));
                break;
            }
            // Counts the conditions passed over as well: when only the second one fits, the line
            // says 位置2.
            ++position;
        }
    }
    BlankSplitCharacter(line.szText, kCountColumn);
    std::snprintf(line.szText + kCountColumn, sizeof(line.szText) - kCountColumn, "%d/5", entry.nMemberCount);
    return line;
}

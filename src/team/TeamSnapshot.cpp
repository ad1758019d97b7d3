/*
 * Packs the object ids of the team's members before and after a change into one block for the
 * host. The halves are filled independently, and one that was not filled reads as an empty team.
 */
#include "team/TeamSnapshot.h"

#include "common/ByteOrder.h"
#include "team/CTeamRoster.h"

#include <cstring>

namespace {
#pragma pack(push, 1)
// One count byte plus five ids of eight bytes make 41, which is where the second half starts.
struct SnapshotHalf {
    uint8_t byCount;
    uint32_t aObjIds[2 * CTeamRoster::kMaxMembers];
};
struct SnapshotLayout {
    SnapshotHalf before;
    SnapshotHalf after;
};
#pragma pack(pop)
static_assert(sizeof(SnapshotLayout) == TeamSnapshot::kSize);
static_assert(offsetof(SnapshotLayout, after) == TeamSnapshot::kAfterOffset);
} // namespace

TeamSnapshot::TeamSnapshot() {
    std::memset(m_aBytes, 0, sizeof(m_aBytes));
}

void TeamSnapshot::Fill(size_t offset, const CTeamRoster& roster) {
    uint8_t* half = m_aBytes + offset;
    // Clears ids left by an earlier fill with more members.
    std::memset(half, 0, sizeof(SnapshotHalf));
    uint8_t count = 0;
    uint8_t* slot = half + offsetof(SnapshotHalf, aObjIds);
    for (const TeamMemberInfo& member : roster.Members()) {
        if (count == CTeamRoster::kMaxMembers) {
            break;
        }
        StoreU32(slot, member.nObjIdLow);
        StoreU32(slot + 4, member.nObjIdHigh);
        slot += 8;
        ++count;
    }
    StoreU8(half, count);
}

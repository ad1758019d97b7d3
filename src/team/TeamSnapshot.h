#pragma once

#include <cstddef>
#include <cstdint>

class CTeamRoster;

// The team before and after a change, as the host receives it: 82 bytes, each half a member count
// and five object ids (low half, then high half).
class TeamSnapshot {
public:
    static constexpr size_t kSize = 82;
    static constexpr size_t kBeforeOffset = 0;
    static constexpr size_t kAfterOffset = 41;
    static constexpr int32_t kAction = 23;
    static constexpr int32_t kChannel = 12;

    TeamSnapshot();

    void FillBefore(const CTeamRoster& roster) { Fill(kBeforeOffset, roster); }
    void FillAfter(const CTeamRoster& roster) { Fill(kAfterOffset, roster); }
    const uint8_t* Data() const { return m_aBytes; }

private:
    void Fill(size_t offset, const CTeamRoster& roster);

    uint8_t m_aBytes[kSize];
};

#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace sandbox {

struct BoardCondition {
    int32_t nProf = 0;
    int32_t nMinLevel = 0;
    int32_t nMaxLevel = 0;
};

struct BoardEntry {
    int32_t nTeamId = 0;
    std::string strName; // GBK
    std::vector<BoardCondition> conditions;
};

// The recruit board as the server keeps it: one entry per team, in the order they were first
// published, shown a number of entries a page, 5 unless set (servers choose their own). An entry
// is found by its team and a page by its place without walking the board: a withdrawn entry
// leaves a gap that a tree of counts steps over, and the gaps are closed up once they outnumber
// the entries.
class RecruitBoard {
public:
    static constexpr int32_t kDefaultPageSize = 5;
    // A page's team count goes in 16 bits of the board's message; far fewer fit one message.
    static constexpr int32_t kMaxPageSize = 100;

    // From 1 to kMaxPageSize; false, with nothing changed, for any other size.
    bool SetPageSize(int32_t size);
    int32_t PageSize() const { return static_cast<int32_t>(m_nPageSize); }

    // A team's entry: replaced in its place when the team has one.
    void Publish(BoardEntry entry);
    // False when the team has no entry.
    bool Withdraw(int32_t teamId);
    const BoardEntry* Find(int32_t teamId) const;

    // Pages that hold every entry; 0 for an empty board.
    int32_t PageCount() const;
    // The entries of a page, counted from 1; empty beyond the last one.
    std::vector<BoardEntry> Page(int32_t page) const;

private:
    // The slot of the entry that is index-th in order, counted from 0; index < m_nLive.
    size_t Slot(size_t index) const;
    void Count(size_t slot, int delta);
    void Compact();

    std::vector<std::optional<BoardEntry>> m_Slots;
    std::unordered_map<int32_t, size_t> m_SlotOfTeam;
    // A Fenwick tree over the slots: how many of them hold an entry.
    std::vector<int32_t> m_Held;
    size_t m_nLive = 0;
    size_t m_nPageSize = kDefaultPageSize;
};

} // namespace sandbox

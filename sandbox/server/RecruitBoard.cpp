/*
 * Keeps the entries in slots in publishing order, with a map from team to slot and a tree that
 * counts the occupied slots. Publish appends or replaces, Withdraw empties a slot, and Compact
 * publishes the survivors anew. Slots, map, tree and m_nLive must change together: Find relies on
 * a mapped slot holding an entry.
 */
#include "sandbox/server/RecruitBoard.h"

#include <algorithm>
#include <utility>

namespace sandbox {

void RecruitBoard::Publish(BoardEntry entry) {
    if (const auto it = m_SlotOfTeam.find(entry.nTeamId); it != m_SlotOfTeam.end()) {
        m_Slots[it->second] = std::move(entry);
        return;
    }
    const size_t slot = m_Slots.size();
    m_SlotOfTeam[entry.nTeamId] = slot;
    m_Slots.emplace_back(std::move(entry));
    // The new last node covers the slots below it down to its lowest set bit.
    const size_t node = slot + 1;
    // Slot 7 becomes node 8, whose lowest bit is 8: its count is 1 plus those of nodes 7, 6 and 4.
    const size_t lowest = node & (~node + 1);
    int32_t held = 1;
    for (size_t below = 1; below < lowest; below <<= 1) {
        held += m_Held[node - below - 1];
    }
    m_Held.push_back(held);
    ++m_nLive;
}

bool RecruitBoard::Withdraw(int32_t teamId) {
    const auto it = m_SlotOfTeam.find(teamId);
    if (it == m_SlotOfTeam.end()) {
        return false;
    }
    m_Slots[it->second].reset();
    Count(it->second, -1);
    m_SlotOfTeam.erase(it);
    --m_nLive;
    // With 3 entries left, the 17th gap triggers this; with 40 left, the 41st.
    if (m_Slots.size() - m_nLive > std::max<size_t>(m_nLive, 16)) {
        Compact();
    }
    return true;
}

const BoardEntry* RecruitBoard::Find(int32_t teamId) const {
    const auto it = m_SlotOfTeam.find(teamId);
    return it == m_SlotOfTeam.end() ? nullptr : &*m_Slots[it->second];
}

bool RecruitBoard::SetPageSize(int32_t size) {
    if (size < 1 || size > kMaxPageSize) {
        return false;
    }
    m_nPageSize = static_cast<size_t>(size);
    return true;
}

int32_t RecruitBoard::PageCount() const {
    return static_cast<int32_t>((m_nLive + m_nPageSize - 1) / m_nPageSize);
}

std::vector<BoardEntry> RecruitBoard::Page(int32_t page) const {
    if (page < 1 || page > PageCount()) {
        return {};
    }
    const size_t first = static_cast<size_t>(page - 1) * m_nPageSize;
    const size_t last = std::min(first + m_nPageSize, m_nLive);
    std::vector<BoardEntry> entries;
    entries.reserve(last - first);
    for (size_t index = first; index < last; ++index) {
        entries.push_back(*m_Slots[Slot(index)]);
    }
    return entries;
}

// With slots A, gap, C the nodes hold 1, 1, 1. For index 1, node 2 is passed, leaving 0, node 3 is
// not, and slot 2 is returned.
size_t RecruitBoard::Slot(size_t index) const {
    // Descends the tree to the last node whose prefix holds no more than `index` entries.
    size_t node = 0;
    size_t step = 1;
    while (step * 2 <= m_Held.size()) {
        step *= 2;
    }
    size_t before = index;
    for (; step != 0; step /= 2) {
        const size_t next = node + step;
        if (next <= m_Held.size() && static_cast<size_t>(m_Held[next - 1]) <= before) {
            node = next;
            before -= static_cast<size_t>(m_Held[next - 1]);
        }
    }
    return node;
}

void RecruitBoard::Count(size_t slot, int delta) {
    // Adding the lowest bit leads to the next node covering the slot: of 8 nodes, slot 4 updates
    // 5, 6 and 8.
    for (size_t node = slot + 1; node <= m_Held.size(); node += node & (~node + 1)) {
        m_Held[node - 1] += delta;
    }
}

void RecruitBoard::Compact() {
    // Moved out first, because Publish fills the same members again.
    std::vector<std::optional<BoardEntry>> slots = std::move(m_Slots);
    m_Slots.clear();
    m_Held.clear();
    m_SlotOfTeam.clear();
    m_nLive = 0;
    for (std::optional<BoardEntry>& entry : slots) {
        if (entry) {
            Publish(std::move(*entry));
        }
    }
}

} // namespace sandbox

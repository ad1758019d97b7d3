#include "sandbox/server/RecruitBoard.h"

#include <algorithm>
#include <utility>

namespace sandbox {

void RecruitBoard::Publish(BoardEntry entry) {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [&](const BoardEntry& e) { return e.nTeamId == entry.nTeamId; });
    if (it != m_Entries.end()) {
        *it = std::move(entry);
    } else {
        m_Entries.push_back(std::move(entry));
    }
}

bool RecruitBoard::Withdraw(int32_t teamId) {
    return std::erase_if(m_Entries, [&](const BoardEntry& e) { return e.nTeamId == teamId; }) > 0;
}

const BoardEntry* RecruitBoard::Find(int32_t teamId) const {
    const auto it = std::find_if(m_Entries.begin(), m_Entries.end(),
                                 [&](const BoardEntry& e) { return e.nTeamId == teamId; });
    return it == m_Entries.end() ? nullptr : &*it;
}

bool RecruitBoard::SetPageSize(int32_t size) {
    if (size < 1 || size > kMaxPageSize) {
        return false;
    }
    m_nPageSize = static_cast<size_t>(size);
    return true;
}

int32_t RecruitBoard::PageCount() const {
    return static_cast<int32_t>((m_Entries.size() + m_nPageSize - 1) / m_nPageSize);
}

std::vector<BoardEntry> RecruitBoard::Page(int32_t page) const {
    if (page < 1 || page > PageCount()) {
        return {};
    }
    const size_t first = static_cast<size_t>(page - 1) * m_nPageSize;
    const size_t last = std::min(first + m_nPageSize, m_Entries.size());
    return {m_Entries.begin() + static_cast<std::ptrdiff_t>(first),
            m_Entries.begin() + static_cast<std::ptrdiff_t>(last)};
}

} // namespace sandbox

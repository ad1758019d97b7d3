#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

namespace sandbox {

// What the server put to a seated module and waits for an answer to, as (asked, about) pairs:
// (invitee, inviter) or (team, applicant). Both sides are indexed, so that forgetting everything
// of one character or one team costs what it removes, not what the others wait for.
class AskedPairs {
public:
    void Insert(int32_t asked, int32_t about);
    // False when the pair was not waiting.
    bool Erase(int32_t asked, int32_t about);
    bool Contains(int32_t asked, int32_t about) const { return m_ByAsked.contains({asked, about}); }
    // Every pair with that first (EraseAsked) or second (EraseAbout) side.
    void EraseAsked(int32_t asked);
    void EraseAbout(int32_t about);
    size_t Size() const { return m_ByAsked.size(); }

private:
    using Pairs = std::set<std::pair<int32_t, int32_t>>;
    // Erases from `from` every pair whose first is `key`, and its mirror from `mirror`.
    static void EraseFirst(Pairs& from, Pairs& mirror, int32_t key);

    Pairs m_ByAsked; // (asked, about)
    Pairs m_ByAbout; // (about, asked)
};

} // namespace sandbox

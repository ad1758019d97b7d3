/*
 * Keeps each pair in two ordered sets, once from either side, so that all pairs of one key lie
 * together in one of them.
 */
#include "sandbox/server/AskedPairs.h"

#include <limits>

namespace sandbox {

void AskedPairs::Insert(int32_t asked, int32_t about) {
    m_ByAsked.insert({asked, about});
    m_ByAbout.insert({about, asked});
}

bool AskedPairs::Erase(int32_t asked, int32_t about) {
    m_ByAbout.erase({about, asked});
    return m_ByAsked.erase({asked, about}) != 0;
}

void AskedPairs::EraseAsked(int32_t asked) {
    EraseFirst(m_ByAsked, m_ByAbout, asked);
}

void AskedPairs::EraseAbout(int32_t about) {
    EraseFirst(m_ByAbout, m_ByAsked, about);
}

void AskedPairs::EraseFirst(Pairs& from, Pairs& mirror, int32_t key) {
    // The lowest possible second value finds the key's first pair, negative partners included.
    auto it = from.lower_bound({key, std::numeric_limits<int32_t>::min()});
    while (it != from.end() && it->first == key) {
        // The mirror goes first, while the iterator still points at the pair.
        mirror.erase({it->second, it->first});
        it = from.erase(it);
    }
}

} // namespace sandbox

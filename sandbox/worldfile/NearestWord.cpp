/*
 * Finds the known word closest to a mistyped one and phrases it as a hint. DidYouMean asks
 * NearestWord, which measures each known word with EditDistance. Nothing is kept between calls,
 * and the word returned is a view of the caller's text.
 */
#include "sandbox/worldfile/NearestWord.h"

#include <algorithm>

namespace sandbox {

size_t EditDistance(std::string_view a, std::string_view b) {
    // Three rows of the table: two back for a swap of neighbours.
    std::vector<size_t> before(b.size() + 1), last(b.size() + 1), row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) {
        last[j] = j;
    }
    for (size_t i = 1; i <= a.size(); ++i) {
        row[0] = i;
        for (size_t j = 1; j <= b.size(); ++j) {
            const size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({last[j] + 1, row[j - 1] + 1, last[j - 1] + changed});
            // Swapped neighbours cost 1 here, so 'palyer' is one edit from 'player', not two.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) {
                row[j] = std::min(row[j], before[j - 2] + 1);
            }
        }
        // The finished row becomes last; row is left with stale values that the next pass
        // overwrites.
        std::swap(before, last);
        std::swap(last, row);
    }
    return last[b.size()];
}

std::optional<std::string_view> NearestWord(std::string_view word,
                                            const std::vector<std::string_view>& known) {
    if (word.size() < 3 || std::find(known.begin(), known.end(), word) != known.end()) {
        return std::nullopt;
    }
    const size_t reach = word.size() <= 5 ? 1 : 2;
    std::optional<std::string_view> nearest;
    // One past the reach, so the strict < drops farther words and keeps the first of equals.
    size_t best = reach + 1;
    for (std::string_view candidate : known) {
        const size_t distance = EditDistance(word, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}

std::string DidYouMean(std::string_view word, const std::vector<std::string_view>& known) {
    const std::optional<std::string_view> nearest = NearestWord(word, known);
    return nearest ? " (did you mean '" + std::string(*nearest) + "'?)" : "";
}

} // namespace sandbox

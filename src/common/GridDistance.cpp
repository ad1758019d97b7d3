/*
 * Looks distances up in a table of truncated square roots, filled by the first lookup that needs
 * it and constant afterwards.
 */
#include "common/GridDistance.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int kSpan = 33;

using DistanceTable = std::array<std::array<int32_t, kSpan>, kSpan>;

const DistanceTable& Table() {
    static const DistanceTable table = [] {
        DistanceTable t{};
        for (size_t dx = 0; dx < static_cast<size_t>(kSpan); ++dx) {
            for (size_t dy = 0; dy < static_cast<size_t>(kSpan); ++dy) {
                // The cast drops the fraction: offsets 2 and 2 give 2.83, stored as 2.
                t[dx][dy] = static_cast<int32_t>(std::sqrt(static_cast<double>(dx * dx + dy * dy)));
            }
        }
        return t;
    }();
    return table;
}

} // namespace

int32_t GridDistance(CellPos a, CellPos b) {
    const int dx = std::abs(a.x - b.x);
    const int dy = std::abs(a.y - b.y);
    // Offsets 0 to 32 index the table.
    if (dx >= kSpan || dy >= kSpan) {
        return 0x7FFFFFFF;
    }
    return Table()[static_cast<size_t>(dx)][static_cast<size_t>(dy)];
}

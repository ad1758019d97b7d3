/*
 * Checks the distance between two cells: the Euclidean length with its fraction dropped, the same
 * from either end, and the largest int32_t once one axis differs by more than 32.
 */
#include "common/GridDistance.h"

#include <gtest/gtest.h>

TEST(GridDistance, TruncatesTheStraightLineDistance) {
    struct Case {
        CellPos a, b;
        int32_t expected;
    };
    // 32 on both axes is still in range: the root of 2048 is 45.25, giving 45.
    const Case cases[] = {
        {{0, 0}, {0, 0}, 0},    {{100, 80}, {103, 80}, 3},      {{0, 0}, {1, 1}, 1},    {{0, 0}, {3, 4}, 5},
        {{10, 10}, {0, 0}, 14}, {{0, 0}, {32, 32}, 45},         {{5, 5}, {-5, -5}, 14}, {{0, 0}, {10, 0}, 10},
        {{0, 0}, {11, 0}, 11},  {{-32768, 0}, {-32736, 0}, 32},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GridDistance(c.a, c.b), c.expected)
            << c.a.x << "," << c.a.y << " to " << c.b.x << "," << c.b.y;
        EXPECT_EQ(GridDistance(c.b, c.a), c.expected) << "symmetric";
    }
}

TEST(GridDistance, MoreThan32CellsOnAnAxisIsUnreachable) {
    EXPECT_EQ(GridDistance({0, 0}, {33, 0}), 0x7FFFFFFF);
    EXPECT_EQ(GridDistance({0, 0}, {0, -33}), 0x7FFFFFFF);
    EXPECT_EQ(GridDistance({-32768, -32768}, {32767, 32767}), 0x7FFFFFFF) << "no overflow at the extremes";
}

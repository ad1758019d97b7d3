// A TeamInfo tells of a team formed only with its reason 4; every other reason refreshes the team
// without a word to the player.

#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

#include <string>

TEST(TeamInfoReason, OnlyAFormedTeamIsAnnounced) {
    const struct {
        uint8_t reason;
        int32_t leader;
        const char* line; // null: none
    } cases[] = {
        {0, 1001, nullptr},
        {3, 1001, nullptr},
        {4, 1001, "line \"你创建了队伍！\""},
        {5, 1001, nullptr},
        {255, 1001, nullptr},
        {3, 1002, nullptr},
        {4, 1002, "line \"你成功加入队伍！当前分配模式为自由拾取！\""},
        {5, 1002, nullptr},
        {255, 1002, nullptr},
    };
    for (const auto& c : cases) {
        test::ModuleHarness h;
        h.AddStandardCast();
        ASSERT_EQ(h.Start(), 1);
        const std::string what =
            "reason " + std::to_string(c.reason) + ", leader " + std::to_string(c.leader);
        EXPECT_EQ(h.Recv(h.TeamInfoBody(501, c.reason, 0, c.leader, {1001, 1002})), 1) << what;
        EXPECT_EQ(h.Module()->GetTeamId(), 501) << what;
        const auto lines = h.Lines();
        if (c.line != nullptr) {
            EXPECT_TRUE(test::HasLine(lines, c.line)) << what;
        } else {
            EXPECT_FALSE(test::HasPrefix(lines, "line ")) << what;
        }
    }
}

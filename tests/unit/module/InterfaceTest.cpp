// The module interface the host calls: the invitation checks, the team questions, the switch.

#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

using test::Gbk;
using test::HasLine;
using test::HasPrefix;

namespace {

// Each test gets a module already started on the standard cast, with role 1006 added. SetUp
// asserts the start, so no test body runs against a module that failed to start.
class Interface : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        h.AddChar(1006, "紫烟", 16);
        ASSERT_EQ(h.Start(), 1);
    }
    ITavrel& M() { return *h.Module(); }

    test::ModuleHarness h;
};

struct InviteCase {
    const char* situation;
    int32_t leader;                       // 0: no team
    // The braced lists in the table stay readable as long as the cases array itself, so rows must
    // be used in place, by reference. A copied row would not keep its roles alive.
    std::initializer_list<int32_t> roles; // members
    int32_t target;                       // for InviteByRoleId
    const char* targetName;               // for InviteByName
    const char* line;                     // expected hint; null: the invitation goes out
};

} // namespace

TEST_F(Interface, InvitationChecks) {
    const InviteCase cases[] = {
        {"own role id or name", 0, {}, 1001, "林风", "您不能跟自己组队"},
        {"a member who does not lead", 1002, {1001, 1002}, 1004, "青竹", "您不是队长"},
        {"the leader of five", 1001, {1001, 1002, 1003, 1004, 1005}, 1006, "紫烟", "队伍成员已满"},
        {"the leader of four", 1001, {1001, 1002, 1003, 1004}, 1006, "紫烟", nullptr},
        {"no team", 0, {}, 1004, "青竹", nullptr},
    };
    for (const InviteCase& c : cases) {
        SCOPED_TRACE(c.situation);
        test::ModuleHarness t;
        t.AddStandardCast();
        t.AddChar(1006, "紫烟", 16);
        // A second start while a module lives hands back the living one, so the fixture's module
        // must go before t starts. From the second row on there is nothing left to release here.
        h.Release();
        ASSERT_EQ(t.Start(), 1);
        if (c.leader != 0) {
            t.FormTeam(c.leader, c.roles);
        }
        t.Module()->InviteByRoleId(c.target);
        auto lines = t.Lines();
        if (c.line != nullptr) {
            // The whole list is compared, so a refused invitation must print its one hint and send
            // nothing.
            EXPECT_EQ(lines, std::vector<std::string>{std::string("line \"") + c.line + "\""});
        } else {
            EXPECT_TRUE(HasLine(lines, "send Invite target=" + std::to_string(c.target)));
        }

        t.Module()->InviteByName(Gbk(c.targetName).c_str());
        lines = t.Lines();
        if (c.line != nullptr) {
            EXPECT_EQ(lines, std::vector<std::string>{std::string("line \"") + c.line + "\""});
        } else {
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], std::string("line \"您向[") + c.targetName + "]发出了组队邀请.\"");
            EXPECT_EQ(lines[1], std::string("send InviteByName name=\"") + c.targetName + "\"");
        }
        // Frees the module for the next row, whose new harness has to build its own.
        t.Release();
    }
}

TEST_F(Interface, TeamQuestions) {
    // Starting at -1 shows that the call itself writes the 0.
    int32_t count = -1;
    const int32_t* ids = M().GetMemberIds(&count);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(M().GetLeaderId(), 0);

    h.FormTeam(1002, {1001, 1002, 1003});
    ids = M().GetMemberIds(&count);
    EXPECT_EQ(count, 3);
    // Reads five slots although the count is 3: the array has room for a full team, and the unused
    // slots hold 0.
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 5), (std::vector<int32_t>{1001, 1002, 1003, 0, 0}));
    EXPECT_EQ(M().GetLeaderId(), 1002);
    EXPECT_EQ(M().GetTeamId(), 501);
    EXPECT_EQ(M().IsTeamMember(1003), 1);
    EXPECT_EQ(M().IsTeamMember(1004), 0);
    EXPECT_EQ(M().GetMemberIds(nullptr), ids) << "the same array, which lives with the module";
}

TEST_F(Interface, GetLeaderIdIsZeroWithoutATeamWhateverWasStored) {
    // A leader change for the player arrives while it has no team: the id is stored, but there is
    // no team to lead.
    h.Recv(test::Bytes().U8(12).Zeros(4).I32(1001));
    EXPECT_EQ(M().GetLeaderId(), 0);
}

TEST_F(Interface, LeaveTeamSendsOnlyWithATeam) {
    M().LeaveTeam();
    EXPECT_TRUE(h.Host().Sent().empty());
    h.FormTeam(1002, {1001, 1002});
    M().LeaveTeam();
    EXPECT_TRUE(HasLine(h.Lines(), "send Leave team=501 role=1001"));
}

TEST_F(Interface, TheSwitchRefusesInvitationsUntilHostAction2) {
    EXPECT_EQ(M().GetAcceptInvites(), 1);
    M().SetAcceptInvites(0);
    EXPECT_EQ(M().GetAcceptInvites(), 0);

    // The answer sent back repeats this message's inviter 1004, head 7 and name, with accept=0.
    h.Recv(test::Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(0));
    const auto lines = h.Lines();
    EXPECT_TRUE(HasLine(lines, "line \"你拒绝了青竹的组队邀请！\""));
    EXPECT_TRUE(
        HasLine(lines, "send InviteAnswer inviter=1004 obj=none head=7 name=\"青竹\" online=1 accept=0"));
    EXPECT_FALSE(HasPrefix(lines, "notify"));

    // Action 2 with 13 is one of the pairs the module listens to from start-up. Delivering it
    // turns the switch back to 1.
    h.Host().DeliverAction(2, 13, {});
    EXPECT_EQ(M().GetAcceptInvites(), 1);
    // Lines() hands over what has gathered so far, so the next check sees the second invitation
    // alone.
    h.Lines();
    h.Recv(test::Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(0));
    EXPECT_TRUE(HasLine(h.Lines(), "notify 668"));
}

TEST_F(Interface, InvitationsNeedThePlayer) {
    test::ModuleHarness t;
    t.AddStandardCast();
    // The module still starts without the local player. The invitations, a null name included,
    // then end quietly, without even a hint.
    t.Host().Without(sandbox::Service::LocalPlayer);
    h.Release();
    ASSERT_EQ(t.Start(), 1);
    t.Module()->InviteByRoleId(1004);
    t.Module()->InviteByName(Gbk("青竹").c_str());
    t.Module()->InviteByName(nullptr);
    EXPECT_TRUE(t.Lines().empty());
    EXPECT_TRUE(t.Host().Sent().empty());
}

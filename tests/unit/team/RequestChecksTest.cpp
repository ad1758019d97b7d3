// The checks and hint lines of the requests that look at the team first.

#include "module/CTavrel.h"
#include "module/CTeamMsgHandler.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

using test::Gbk;
using test::HasLine;
using test::HasPrefix;

namespace {

// Starts each test with a running module, the player 1001, five other characters and no team.
class RequestChecks : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        // In none of the teams formed below, so 1006 can serve as the outsider to invite.
        h.AddChar(1006, "紫烟", 16);
        ASSERT_EQ(h.Start(), 1);
    }
    // Looked up anew on each call, and valid only while a module is started.
    CTeamMsgHandler& Handler() { return CTavrel::FindInstance()->GetMsgHandler(); }

    test::ModuleHarness h;
    // The handler's name arguments are GBK bytes; this is the name of 1004.
    const std::string qz = Gbk("青竹");
};

} // namespace

TEST_F(RequestChecks, AFullTeamRefusesBothInvitations) {
    h.FormTeam(1001, {1001, 1002, 1003, 1004, 1005});
    EXPECT_EQ(Handler().SendInvite(1006), 0);
    // The form by name returns nothing, so its refusal shows only in the second hint line and the
    // empty send list.
    Handler().SendInviteByName(Gbk("紫烟").c_str());
    const auto lines = h.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "line \"队伍人数已满，无法发出加入邀请！\""), 2);
    EXPECT_TRUE(h.Host().Sent().empty());
}

// One member below the full team of five above, to pin down the limit.
TEST_F(RequestChecks, ATeamOfFourStillInvites) {
    h.FormTeam(1001, {1001, 1002, 1003, 1004});
    EXPECT_EQ(Handler().SendInvite(1006), 1);
    EXPECT_EQ(h.Host().Sent().size(), 1u);
}

TEST_F(RequestChecks, RefusingAnInviterFromTheOwnTeamIsSilent) {
    h.FormTeam(1002, {1001, 1002, 1004});
    // The last argument 0 refuses. The player shares a team with 1004, so neither the refusal line
    // nor the answer appears, unlike in the test without a team.
    Handler().AnswerInvite(1004, 7, qz.c_str(), 0);
    EXPECT_TRUE(h.Lines().empty());
    EXPECT_TRUE(h.Host().Sent().empty());
}

TEST_F(RequestChecks, AcceptingWhileInATeamSendsNothing) {
    h.FormTeam(1002, {1001, 1002});
    Handler().AnswerInvite(1004, 7, qz.c_str(), 1);
    EXPECT_TRUE(HasLine(h.Lines(), "line \"对不起，你已经是一个队伍的成员了，不可以同时加入多个队伍！\""));
    // 1002 is in the player's own team, which gets a different line from the one for the outsider
    // 1004. Lines() emptied the trace above, so only this call's line is looked at.
    Handler().AnswerInvite(1002, 3, Gbk("白雪").c_str(), 1);
    EXPECT_TRUE(HasLine(h.Lines(), "line \"您已经是这个队伍的一员了！\""));
    EXPECT_TRUE(h.Host().Sent().empty());
}

TEST_F(RequestChecks, AcceptingWhileInATeamSendsNothingEvenWithoutAMessageOutput) {
    test::ModuleHarness quiet;
    quiet.AddStandardCast();
    // Taken away before the start, so the module never has an output for its hint lines and only
    // the sent messages can be checked.
    quiet.Host().Without(sandbox::Service::MessageOutput);
    // FindInstance takes no argument, so the fixture's module goes first and leaves the quiet one
    // to be found.
    h.Release();
    ASSERT_EQ(quiet.Start(), 1);
    quiet.FormTeam(1002, {1001, 1002});
    CTavrel::FindInstance()->GetMsgHandler().AnswerInvite(1004, 7, qz.c_str(), 1);
    EXPECT_TRUE(quiet.Host().Sent().empty());
    CTavrel::FindInstance()->GetMsgHandler().AnswerInvite(1002, 7, qz.c_str(), 0);
    EXPECT_TRUE(quiet.Host().Sent().empty()) << "refusing an own teammate stays silent too";
}

TEST_F(RequestChecks, RefusingWithoutATeamPrintsTheLineAndSendsTheAnswer) {
    Handler().AnswerInvite(1004, 7, qz.c_str(), 0);
    const auto lines = h.Lines();
    // Exactly two lines in this order: the hint first, then the message.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "line \"你拒绝了青竹的组队邀请！\"");
    EXPECT_EQ(lines[1], "send InviteAnswer inviter=1004 obj=none head=7 name=\"青竹\" online=1 accept=0");
}

TEST_F(RequestChecks, ProposingTheRuleInForcePrintsItsLineAndStillSends) {
    // The last argument puts rule 1 in force, so proposing 1 is the repeat and proposing 2 the
    // real change.
    h.FormTeam(1001, {1001, 1002}, 1);
    Handler().SendLootRule(1);
    const auto lines = h.Lines();
    EXPECT_TRUE(HasLine(lines, "line \"队伍的分配方式已经为轮流拾取!\""));
    EXPECT_TRUE(HasLine(lines, "send LootRuleProposal team=501 rule=1"));
    Handler().SendLootRule(2);
    // The proposal itself is traced with "send", so the prefix "line" picks out hints only.
    EXPECT_FALSE(HasPrefix(h.Lines(), "line"));
}

TEST_F(RequestChecks, AnOfflineMemberCannotBecomeLeader) {
    // Set before FormTeam, which copies the member records from the world into its message.
    h.World().Char(1002).m_bOnline = 0;
    h.FormTeam(1001, {1001, 1002, 1003});
    Handler().SendChangeLeader(1002);
    EXPECT_TRUE(HasLine(h.Lines(), "line \"白雪不在线，你不能把他(她)提升为队长！\""));
    // 1999 is neither in the team nor in the cast.
    Handler().SendChangeLeader(1999);
    EXPECT_TRUE(h.Lines().empty()) << "a stranger gives nothing at all";
    EXPECT_TRUE(h.Host().Sent().empty());
    Handler().SendChangeLeader(1003);
    EXPECT_TRUE(HasLine(h.Lines(), "send ChangeLeader team=501 target=1003"));
}

// The team server's answers: typed fields written to bytes when they are delivered, and the
// statement words of the trace.

#include "sandbox/server/ServerMessage.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

namespace in = sandbox::wire::inbound;
using test::Bytes;

// A held answer is delivered after the world moved on: it carries the character's record as it
// is then, not as it was when the server answered.
TEST(ServerMessage, TakesTheRecordsOfTheWorldWhenWritten) {
    sandbox::World world;
    sandbox::SandboxCharacter& c = world.Char(1002);
    c.m_strName = test::Gbk("白雪");
    c.m_nObjLow = 12;
    c.m_nObjHigh = 0;
    c.m_nHeadKey = 7;
    const sandbox::ServerMessage joined = in::MemberJoined{.role = 1002};
    const sandbox::ServerMessage invite = in::Invite{in::Sender::Of(1002)};

    c.m_strName = test::Gbk("青竹");
    c.m_nHeadKey = 9;
    c.m_bOnline = 0;
    EXPECT_EQ(joined.Bytes(world),
              Bytes().U8(14).Zeros(4).I32(1002).I32(12).I32(0).I32(9).Field("青竹").I32(0).Data());
    EXPECT_EQ(invite.Bytes(world), Bytes().U8(0).I32(1002).I32(9).Field("青竹").Zeros(4).Data());
}

TEST(ServerMessage, LineIsTheStatementThatSendsIt) {
    const struct {
        sandbox::ServerMessage message;
        const char* line;
    } cases[] = {
        {in::ServerText{.text = "say \"hi\" \\"}, R"(recv ServerText text="say \"hi\" \\")"},
        {in::InviteAnswer{.name = test::Gbk("白雪")}, "recv InviteAnswer name=\"白雪\""},
        {in::LootRuleProposal{.team = 501, .rule = 2}, "recv LootRuleProposal rule=2 team=501"},
        {in::TeamInfo{.team = 501, .reason = 4, .rule = 0, .leader = 1002, .members = {1002, 1003}},
         "recv TeamInfo team=501 reason=4 rule=0 leader=1002 members=1002,1003"},
        {in::MemberObjectId{.team = 5, .role = 6, .objLow = 0xFFFFFFFFu, .objHigh = 0xFFFFFFFFu},
         "recv MemberObjectId team=5 role=6 obj=none"},
        {in::RecruitFirstPage{.pages = 2, .teams = {{77, test::Gbk("二队"), 3, {{1, 10, 50}}}}},
         "recv RecruitFirstPage pages=2 team=77,二队,3,1:10-50"},
        {in::Invite{in::Sender::Of(1002)}, "recv Invite from=1002"},
        {in::TeamDisbanded{}, "recv TeamDisbanded"},
        {in::Location{.role = 1002, .location = 7}, "action 4185 channel=3 loc role=1002 id=7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.message.Line(), c.line);
    }
}

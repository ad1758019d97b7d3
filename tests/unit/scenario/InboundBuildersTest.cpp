// The bodies `recv` builds, byte for byte, from the tests' own reading of the layouts.

#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/server/ServerMessage.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

using test::Bytes;

namespace {

// Twenty-six letters and six digits make exactly 32 bytes, the width of a name field on the wire.
// The 33-byte name adds one byte, so cutting it to 32 gives kName32 again, which is why the
// expected bodies can use either form for a name that was too long.
const std::string kName32 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345";
const std::string kName33 = kName32 + "6";

// Lets a finished record be nested in another body through Raw, which takes text. Building the
// string from the iterator range keeps the zero bytes inside the record; going through a C string
// would stop at the first one, such as the high half of the object id.
std::string Text(const Bytes& bytes) {
    return {bytes.Data().begin(), bytes.Data().end()};
}

// Each test gets a fresh fixture and so a fresh world with two known characters: 1002, whose name
// just fits its field, and 1003, whose name is one byte too long and who is offline. The expected
// bodies repeat these values by hand, so a change here must be carried into them.
class InboundBuilders : public ::testing::Test {
protected:
    InboundBuilders() {
        sandbox::SandboxCharacter& exact = m_World.Char(1002);
        exact.m_strName = kName32;
        exact.m_nObjLow = 12;
        exact.m_nObjHigh = 0;
        exact.m_nHeadKey = 7;
        sandbox::SandboxCharacter& longer = m_World.Char(1003);
        longer.m_strName = kName33;
        longer.m_nObjLow = 13;
        longer.m_nObjHigh = 0;
        // Makes the last field of this character's member record 0, where the record of 1002 ends
        // in 1. No head key is set for 1003 either, and its record is expected to hold 0 there.
        longer.m_bOnline = 0;
    }

    // The body of "recv ARGS", or the failure.
    std::variant<std::vector<uint8_t>, std::string> Build(const std::string& args) {
        // The lexer splits off the keyword, so the words handed on start at index 0 with the
        // message name or hex=.
        const sandbox::LexResult lexed = sandbox::Lex("recv " + args);
        EXPECT_FALSE(lexed.error);
        sandbox::Arguments a(lexed.statements.at(0).words, 0);
        // Tests whether a body was built, not whether it has bytes: "hex=" gives an empty body and
        // still counts as success.
        if (auto body = sandbox::BuildRecvBody(a, m_World)) {
            return *body;
        }
        // The builder leaves its reason in the same Arguments object it read from, so this is read
        // only after the build has failed.
        return a.Failure();
    }

    // Supplies what a statement leaves out: "Invite from=1002" names only the sender, and the head
    // key 7 and the name come from here.
    sandbox::World m_World;
};

} // namespace

TEST_F(InboundBuilders, LayOutTheFieldsTheyAreGiven) {
    // A member record is role, object id low and high, head key, 32 name bytes and the online
    // flag, 52 bytes in all.
    const std::string member1002 = Text(Bytes().I32(1002).I32(12).I32(0).I32(7).Raw(kName32).I32(1));
    const std::string member1003 =
        Text(Bytes().I32(1003).I32(13).I32(0).I32(0).Raw(kName33.substr(0, 32)).I32(0));
    // Fields not given are zero, and a given key wins over the world, as head=9 does for 1003. In
    // a RecruitPage team the condition count comes before the member count, the reverse of the
    // order in the statement. Padding is applied before cutting: hex=1300 pad=1 cut=2 goes from 13
    // 00 00 to 13, while the other order would leave a single 00. A cut does not correct the text
    // length, which stays 3 over the two bytes "ab".
    const struct {
        std::string args;
        std::vector<uint8_t> body;
    } cases[] = {
        // A name of exactly 32 bytes fills its field without a NUL; a longer one is cut.
        {"Invite from=1002", Bytes().U8(0).I32(1002).I32(7).Raw(kName32).Zeros(4)},
        {"Apply from=1003 head=9", Bytes().U8(2).I32(1003).I32(9).Raw(kName33.substr(0, 32)).Zeros(4)},
        {"Invite from=1002 name=青竹", Bytes().U8(0).I32(1002).I32(7).Field("青竹").Zeros(4)},
        {"InviteAnswer name=" + kName33, Bytes().U8(1).Zeros(68).Raw(kName32).Zeros(5)},
        {"ApplyAnswer accept=1 team=501", Bytes().U8(3).I32(501).Zeros(52).U8(1)},
        {"Kicked role=1003", Bytes().U8(5).Zeros(4).I32(1003)},
        {"MemberJoined role=1002", Bytes().U8(14).Zeros(4).Raw(member1002)},
        {"LootRuleProposal rule=2", Bytes().U8(8).Zeros(4).U8(2).Zeros(4)},
        {"LootRuleResult rule=1 ok=0", Bytes().U8(10).Zeros(4).U8(1).U8(0)},
        {"TeamInfo team=501 reason=4 rule=2 leader=1003 members=1002,1003",
         Bytes().U8(13).I32(501).U8(4).U8(2).I32(1003).U8(2).Raw(member1002).Raw(member1003)},
        {"TeamStateAnswer role=1002 state=3", Bytes().U8(16).I32(1002).U8(3)},
        {"TeamDisbanded", Bytes().U8(19).Zeros(4)},
        {"MemberObjectId team=0xFFFFFFFF role=1002 obj=none",
         Bytes().U8(20).I32(-1).I32(1002).I32(-1).I32(-1)},
        {"ServerText text=\"a b\"", Bytes().U8(21).U16(3).Raw("a b")},
        {"RecruitOwnEntry name=我的队 cond=1:10-20 cond=2:30-40",
         Bytes().U8(26).Zeros(16).Field("我的队").I32(2).I32(1).I32(10).I32(20).I32(2).I32(30).I32(40)},
        {"RecruitPage page=2 team=77,一起打怪,3,1:10-50 team=78,二队,2", Bytes()
                                                                             .U8(30)
                                                                             .Zeros(16)
                                                                             .I32(2)
                                                                             .I32(2)
                                                                             .I32(77)
                                                                             .Field("一起打怪")
                                                                             .I32(1)
                                                                             .I32(3)
                                                                             .I32(1)
                                                                             .I32(10)
                                                                             .I32(50)
                                                                             .I32(78)
                                                                             .Field("二队")
                                                                             .I32(0)
                                                                             .I32(2)},
        {"RecruitWithdraw team=77", Bytes().U8(31).Zeros(4).I32(77).Zeros(8)},
        {"RecruitApply from=1002 prof=3 level=45 team=77",
         Bytes().U8(32).I32(1002).I32(7).I32(3).I32(45).Raw(kName32).I32(77)},
        // pad appends zeros and cut drops the end, also of a raw body.
        {"ServerText text=abc pad=2", Bytes().U8(21).U16(3).Raw("abc").Zeros(2)},
        {"ServerText text=abc cut=1", Bytes().U8(21).U16(3).Raw("ab")},
        {"hex=1300 pad=1 cut=2", Bytes().U8(0x13)},
        {"hex=", Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto built = Build(c.args);
        // The streamed std::get runs only when the assertion fails, when the variant does hold the
        // reason; on a built body it would throw.
        ASSERT_TRUE(std::holds_alternative<std::vector<uint8_t>>(built)) << std::get<std::string>(built);
        EXPECT_EQ(std::get<std::vector<uint8_t>>(built), c.body);
    }
}

TEST_F(InboundBuilders, RefuseWhatTheyCannotBuild) {
    // Some limits depend on the body: "ServerText text=abc" is 1 + 2 + 3 = 6 bytes, so cut=7 is
    // refused with the range 0 to 6. Others come from the field, as rule=256 does not fit one
    // byte.
    const struct {
        const char* args;
        const char* reason;
    } cases[] = {
        {"Nope", "unknown team message 'Nope'"},
        {"", "missing a team message"},
        {"Kicked", "missing role="},
        {"Kicked role=1 role=2", "'role' is given twice"},
        {"Kicked role=1 extra=2", "unknown key 'extra'"},
        // A misspelt key is named, not the key it was meant to be.
        {"Kicked rol=1", "unknown key 'rol'"},
        {"Invite frm=1 name=x", "unknown key 'frm'"},
        {"TeamInfo team=1 reason=4 rule=0 leader=1 member=1", "unknown key 'member'"},
        {"Kicked role=1 more", "unexpected word 'more'"},
        {"LootRuleResult rule=256 ok=0", "'256' is not a number from 0 to 255"},
        {"ServerText text=abc cut=7", "'7' is not a number from 0 to 6"},
        {"RecruitOwnEntry name=x cond=1:10", "'1:10' is not a condition"},
        {"RecruitPage page=1 team=77,x", "is not ID,NAME,MEMBERS"},
        {"MemberObjectId team=1 role=2 obj=12", "is not an object id"},
        {"TeamInfo team=1 reason=4 rule=0 leader=1 members=1,x", "'x' is not a 32-bit number"},
        {"hex=130", "is not pairs of hex digits"},
        {"hex=13 Kicked", "unexpected word 'Kicked'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const auto built = Build(c.args);
        // Must stop the test here, since the std::get below throws if a body was built after all.
        ASSERT_TRUE(std::holds_alternative<std::string>(built));
        // Looks for a part of the reason, so the wording around it may change without breaking the
        // case.
        EXPECT_NE(std::get<std::string>(built).find(c.reason), std::string::npos)
            << std::get<std::string>(built);
    }
}

// The server's answer and its trace line are one message: the line, played as the statement it
// is, writes the very bytes the server delivers, so a scenario can restate any answer it saw.
TEST_F(InboundBuilders, ServerAnswersReadBackFromTheirLines) {
    namespace in = sandbox::wire::inbound;
    // One team has two conditions, one with a negative bound, and the other has none, so both the
    // repeated and the absent condition list must survive the trip through the line.
    const std::vector<in::BoardTeam> board = {{77, test::Gbk("一起打怪"), 3, {{1, 10, 50}, {2, -5, 60}}},
                                              {78, "d", 2, {}}};
    // Chosen to strain the written line: a name over 32 bytes, role 1009 that the fixture never
    // sets up, an object id of all ones, text with quotes and a final backslash, and a page
    // without teams.
    const sandbox::ServerMessage messages[] = {
        in::Invite{in::Sender::Of(1002)},
        in::Apply{in::Sender::Of(1003)},
        in::InviteAnswer{.name = kName33},
        in::ApplyAnswer{.team = 501, .accept = 1},
        in::Kicked{.role = 1003},
        in::Left{.role = 1002},
        in::LeaderChanged{.role = 1003},
        in::LootRuleProposal{.team = 501, .rule = 2},
        in::LootRuleResult{.rule = 1, .ok = 1},
        in::TeamInfo{.team = 501, .reason = 4, .rule = 2, .leader = 1003, .members = {1002, 1003, 1009}},
        in::MemberJoined{.role = 1002},
        in::MemberUpdate{.role = 1003},
        in::TeamStateAnswer{.role = 1002, .state = 3},
        in::TeamDisbanded{},
        in::MemberObjectId{.team = 501, .role = 1002, .objLow = 12, .objHigh = 0},
        in::MemberObjectId{.team = 501, .role = 1002, .objLow = 0xFFFFFFFFu, .objHigh = 0xFFFFFFFFu},
        in::ServerText{.text = test::Gbk("队伍人数已满!") + " \"quoted\" \\"},
        in::RecruitOwnEntry{.name = test::Gbk("我的队"), .conditions = {{1, 10, 20}, {2, 30, 40}}},
        in::RecruitFirstPage{.pages = 3, .teams = board},
        in::RecruitPage{.page = 2, .teams = {}},
        in::RecruitWithdraw{.team = 77},
        in::RecruitApply{.sender = in::Sender::Of(1002), .prof = 3, .level = 45, .team = 77},
        in::Location{.role = 1002, .location = 7},
    };
    for (const sandbox::ServerMessage& message : messages) {
        const std::string line = message.Line();
        SCOPED_TRACE(line);
        const sandbox::LexResult lexed = sandbox::Lex(line);
        ASSERT_FALSE(lexed.error);
        sandbox::Arguments a(lexed.statements.at(0).words, 0);
        // A message without a team message is not played by recv, so its line is read as an action
        // instead, and the code and channel are checked along with the data.
        if (message.TeamMessage() != nullptr) {
            const auto body = sandbox::BuildRecvBody(a, m_World);
            ASSERT_TRUE(body) << a.Failure();
            // Both sides must use the same world, because the line may carry only a role while the
            // bytes also hold that character's name and head key.
            EXPECT_EQ(*body, message.Bytes(m_World));
        } else {
            const auto action = sandbox::BuildAction(a);
            ASSERT_TRUE(action) << a.Failure();
            EXPECT_EQ(action->code, 4185);
            EXPECT_EQ(action->channel, 3);
            EXPECT_EQ(action->data, message.Bytes(m_World));
        }
    }
}

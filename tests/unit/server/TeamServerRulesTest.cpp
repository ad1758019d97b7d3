// The team server's rules for seated players, checked when an answer comes: who may answer an
// application or an invitation, a vote that runs out of time, and requests with bytes that must
// be 0.

#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/WorldFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

namespace wire = sandbox::wire;

// These roles must match the characters the fixture loads from its world text. The team id 600 is
// handed in by the tests and differs from 501, the id the server gives a new team below.
constexpr int32_t kLin = 1001;
constexpr int32_t kBai = 1002;
constexpr int32_t kShi = 1003;
constexpr int32_t kQiang = 1004;
constexpr int32_t kZhu = 1005;
constexpr int32_t kTeam = 600;

using Values = std::initializer_list<std::pair<std::string_view, int64_t>>;

// A whole request as the module hands it to the network output, every byte 0 but the sub-type
// and the fields given.
std::vector<uint8_t> Request(wire::SubType subType, Values values) {
    const wire::Message& layout = wire::Get(wire::Dir::Out, subType);
    std::vector<uint8_t> body(layout.length.nBytes, 0);
    body[0] = subType;
    for (const auto& [key, value] : values) {
        const wire::Field& field = layout.At(key);
        // Fields are written as one byte or as four, so this helper cannot fill a text field; the
        // test of names copies its bytes in by hand.
        const size_t width = field.kind == wire::Kind::U8 ? 1 : 4;
        for (size_t i = 0; i < width; ++i) {
            // Lowest byte first: 1004 is 0x3EC and is written as EC 03 00 00.
            body[field.nOffset + i] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * i));
        }
    }
    // The two header bytes go in last, so that the loop above can use the schema's offsets as they
    // are. In the finished message a field lies 2 bytes further on.
    body.insert(body.begin(), {static_cast<uint8_t>(wire::kTeamMessageType), 0});
    return body;
}

struct Heard {
    int32_t role;
    std::string line;
    // Equality and the stream operator below let gtest compare whole lists of Heard and print them
    // readably when they differ.
    bool operator==(const Heard&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Heard& h) {
    return out << h.role << ": " << h.line;
}

// Five characters of the world, each seated; the server on.
class SeatedServer : public ::testing::Test {
public:
    SeatedServer() {
        std::ostringstream errors;
        // EXPECT and not ASSERT, because a gtest ASSERT returns from the function and cannot be
        // used in a constructor.
        EXPECT_TRUE(sandbox::LoadWorldFile("char role=1001 name=lin\nchar role=1002 name=bai\n"
                                           "char role=1003 name=shi\nchar role=1004 name=qiang\n"
                                           "char role=1005 name=zhu\n",
                                           "w", world, server, errors))
            << errors.str();
        server.SetOn(true);
        // The callback looks in the set at the time it is called, so a change to seated counts
        // from then on without setting the seats again.
        server.SetSeats([this](int32_t role) { return seated.contains(role); });
    }

    void Send(int32_t from, const std::vector<uint8_t>& message) { server.OnSentFrom(from, message); }
    void Keep(int32_t teamId, int32_t leader, std::vector<int32_t> members) {
        // KeepTeam gives nullopt when the team was taken. A failing ASSERT here leaves only this
        // helper; the test that called it runs on.
        ASSERT_EQ(server.KeepTeam(teamId, leader, members, 0), std::nullopt);
    }
    // The server's lines since the last call.
    std::vector<std::string> Lines() { return trace.TakeStep(); }
    // What the players heard since the last call.
    std::vector<Heard> Answers() {
        std::vector<Heard> heard;
        // Pumping empties the queue, so an answer is returned by one call only. A test that wants
        // to look at the answers twice must keep the vector.
        server.Answers().Pump([&](const sandbox::ServerMessage& m) {
            heard.push_back({m.Recipient(), m.Line()});
        });
        return heard;
    }
    // Trace lines and queued answers are kept apart, so both are emptied; leftovers of either
    // would show up in the next exact comparison.
    void Clear() {
        Lines();
        Answers();
    }
    bool Has(const std::vector<std::string>& lines, const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // The order of these members matters: the server is built on the world and the trace, so both
    // must be declared before it.
    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server{world, trace};
    std::set<int32_t> seated{kLin, kBai, kShi, kQiang, kZhu};
};

// A plain member's answer, or the leader's for another team, leaves the application where it was:
// the leader's own acceptance still takes the applicant in.
TEST_F(SeatedServer, OnlyTheLeaderAnswersAnApplication) {
    struct Case {
        const char* what;
        int32_t from;
        wire::SubType subType;
        int32_t team;
        uint8_t accept;
        std::string ignored;
    };
    // Each refused answer comes with the line the server gives for it. shi, who is in no team, is
    // told that there is no application, not that it does not lead team 600.
    const Case cases[] = {
        {"a member refuses", kBai, wire::kApplyAnswer, kTeam, 0,
         "server ignore ApplyAnswer \"the player does not lead team 600\""},
        {"a member accepts", kBai, wire::kApplyAnswer, kTeam, 1,
         "server ignore ApplyAnswer \"the player does not lead team 600\""},
        {"a member refuses in detail", kBai, wire::kApplyDetailAnswer, kTeam, 0,
         "server ignore ApplyDetailAnswer \"the player does not lead team 600\""},
        {"the leader names another team", kLin, wire::kApplyAnswer, 601, 0,
         "server ignore ApplyAnswer \"the player does not lead team 601\""},
        {"one in no team", kShi, wire::kApplyAnswer, kTeam, 0,
         "server ignore ApplyAnswer \"no application from 1004\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one fixture, so team 600 is made anew with only lin and bai in it.
        server.Teams().Dissolve(kTeam);
        Keep(kTeam, kLin, {kLin, kBai});
        // The application names a player, not a team; the server's line shows that it found team
        // 600 through lin.
        Send(kQiang, Request(wire::kApply, {{"applicant", kQiang}, {"target", kLin}}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{"server apply 1001 \"lin\" team=600 asked"}));
        EXPECT_EQ(Answers(), (std::vector<Heard>{{kLin, "recv Apply from=1004"}}));

        Send(c.from, Request(c.subType, {{"team", c.team}, {"applicant", kQiang}, {"accept", c.accept}}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.ignored}));
        EXPECT_EQ(Answers(), std::vector<Heard>{});

        // This is what proves the case: had the refused answer used up the application, lin's
        // acceptance would be ignored as answering nothing.
        Send(kLin, Request(wire::kApplyAnswer, {{"team", kTeam}, {"applicant", kQiang}, {"accept", 1}}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{"server admit 1004 \"qiang\""}));
        // Only the applicant's own answer is looked for, so what other members hear of the new one
        // is left open here.
        const std::vector<Heard> heard = Answers();
        EXPECT_TRUE(std::find(heard.begin(), heard.end(),
                              Heard{kQiang, "recv ApplyAnswer team=600 accept=1"}) != heard.end());
        ASSERT_NE(server.Teams().TeamOf(kQiang), nullptr);
        EXPECT_EQ(server.Teams().TeamOf(kQiang)->nId, kTeam);
        // The application was answered once: a second answer has nothing to answer.
        Send(kLin, Request(wire::kApplyAnswer, {{"team", kTeam}, {"applicant", kQiang}, {"accept", 0}}));
        EXPECT_EQ(Lines(),
                  (std::vector<std::string>{"server ignore ApplyAnswer \"no application from 1004\""}));
        // qiang has to be out of the team again, as the next case starts with an application from
        // qiang.
        server.Teams().Remove(kTeam, kQiang);
        Clear();
    }
}

// lin invites bai; what lin does before bai answers decides whether the invitation still counts.
TEST_F(SeatedServer, AnInvitationCountsWhileItsInviterLeadsATeamWithRoomOrHasNone) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; they get the
        // fixture as an argument.
        void (*between)(SeatedServer& s);
        std::string joinLine;
        int32_t teamOfBai; // 0: bai is in no team afterwards
    };
    const Case cases[] = {
        {"nothing: a new team", [](SeatedServer&) {}, "server join 1001 \"lin\" team=new", 501},
        {"lin formed a team it leads",
         [](SeatedServer& s) {
             s.Keep(kTeam, kLin, {kLin, kShi});
         },
         "server join 1001 \"lin\" team=600", kTeam},
        {"lin handed the lead over",
         [](SeatedServer& s) {
             // lin stays a member after giving the lead to shi, so the invitation fails for lack
             // of the lead, not for lack of a team.
             s.Keep(kTeam, kLin, {kLin, kShi});
             s.Send(kLin, Request(wire::kChangeLeader, {{"team", kTeam}, {"target", kShi}}));
         },
         "server join 1001 \"lin\" not-leader", 0},
        {"lin joined another team as a member",
         [](SeatedServer& s) {
             // lin's own invitation to bai is still open while lin accepts qiang's. lin then
             // belongs to a team that qiang leads.
             s.Send(kQiang, Request(wire::kInvite, {{"target", kLin}}));
             s.Send(kLin, Request(wire::kInviteAnswer, {{"inviter", kQiang}, {"accept", 1}}));
         },
         "server join 1001 \"lin\" not-leader", 0},
        {"lin's team is full",
         [](SeatedServer& s) {
             // lin does lead this team, but its five members leave no place for bai. The sixth
             // character is created in the loop below, before this runs.
             s.Keep(kTeam, kLin, {kLin, kShi, kQiang, kZhu, 1006});
         },
         "server join 1001 \"lin\" full", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Teams outlive a case. The first one leaves lin and bai together in team 501, and without
        // this bai would already be in a team when the next case invites it.
        for (int32_t team : {501, 502, kTeam}) {
            server.Teams().Dissolve(team);
        }
        world.Char(1006);
        Clear();
        Send(kLin, Request(wire::kInvite, {{"target", kBai}}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{"server invite 1002 \"bai\" asked"}));
        c.between(*this);
        // Drops what the step in between caused, so that the lines compared below come from bai's
        // answer alone.
        Clear();
        // bai's answer names the inviter and no team, so which team it joins is settled now, from
        // lin's standing at this moment.
        Send(kBai, Request(wire::kInviteAnswer, {{"inviter", kLin}, {"accept", 1}}));
        EXPECT_EQ(Lines(), (std::vector<std::string>{c.joinLine}));
        const sandbox::ServerTeam* team = server.Teams().TeamOf(kBai);
        EXPECT_EQ(team != nullptr ? team->nId : 0, c.teamOfBai);
        // A refused join is told to bai alone, by a single text; lin hears nothing.
        if (c.teamOfBai == 0) {
            const std::vector<Heard> heard = Answers();
            ASSERT_EQ(heard.size(), 1u);
            EXPECT_EQ(heard[0].role, kBai);
            EXPECT_TRUE(heard[0].line.starts_with("recv ServerText")) << heard[0].line;
        }
        Clear();
    }
}

class SeatedVote : public SeatedServer {
public:
    // The base constructor has already loaded the characters and switched the server on. A vote
    // here lasts 1000 ms, and the team has two voters besides the leader who proposes.
    SeatedVote() {
        EXPECT_TRUE(server.SetVoteTime(1000));
        Keep(kTeam, kLin, {kLin, kBai, kShi});
        Clear();
    }
    void Propose(uint8_t rule) {
        Send(kLin, Request(wire::kLootRuleProposal, {{"team", kTeam}, {"rule", rule}}));
    }
    void Vote(int32_t role, uint8_t rule, uint8_t agree) {
        Send(role, Request(wire::kLootRuleVote,
                           {{"team", kTeam}, {"role", role}, {"rule", rule}, {"agree", agree}}));
    }
};

TEST_F(SeatedVote, AVoteClosesAtItsDeadlineCountingWhoDidNotVoteAsNo) {
    // The clock is moved off 0 first, which shows that the deadline counts from the proposal: 5000
    // + 1000 = 6000.
    server.Advance(5000);
    Propose(1);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"server vote 1002 \"bai\" asked", "server vote 1003 \"shi\" asked"}));
    Clear();
    EXPECT_EQ(server.NextDue(), 6000);
    Vote(kBai, 1, 1);
    // A second proposal does not replace the open one; it is ignored, and the result below is
    // still about rule 1.
    Propose(2);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"server vote 1002 \"bai\" answer=accept",
                                        "server ignore LootRuleProposal \"a vote of team 600 is open\""}));

    // The bounds of the deadline: at 5999 the vote is still open, at 6000 it closes.
    server.Advance(5999);
    EXPECT_EQ(Lines(), std::vector<std::string>{});
    EXPECT_EQ(Answers(), std::vector<Heard>{});
    server.Advance(6000);
    // Only shi timed out, since bai had voted. One missing vote is enough for ok=0, though bai
    // agreed, and the proposer hears the result along with the voters.
    EXPECT_EQ(Lines(), (std::vector<std::string>{"server vote 1003 \"shi\" answer=timeout"}));
    EXPECT_EQ(Answers(), (std::vector<Heard>{{kLin, "recv LootRuleResult rule=1 ok=0"},
                                             {kBai, "recv LootRuleResult rule=1 ok=0"},
                                             {kShi, "recv LootRuleResult rule=1 ok=0"}}));
    // The team keeps rule 0, the one Keep gave it.
    EXPECT_EQ(server.Teams().Find(kTeam)->nRule, 0);
    EXPECT_EQ(server.NextDue(), std::nullopt);

    // The late vote has nothing to count in; a new proposal is put to the members again.
    Vote(kShi, 1, 1);
    EXPECT_EQ(Lines(), (std::vector<std::string>{
                           "server ignore LootRuleVote \"no proposal of rule 1 waits for the player\""}));
    Propose(2);
    EXPECT_EQ(Lines(),
              (std::vector<std::string>{"server vote 1002 \"bai\" asked", "server vote 1003 \"shi\" asked"}));
    // The clock still stands at 6000, so the new vote is due at 7000.
    EXPECT_EQ(server.NextDue(), 7000);
}

TEST_F(SeatedVote, AVoteDecidedOrGoneBeforeItsDeadlineLeavesNothingToClose) {
    struct Case {
        const char* what;
        void (*end)(SeatedVote& s);
        std::string result; // what lin hears; empty for nothing
    };
    const Case cases[] = {
        {"all agree",
         [](SeatedVote& s) {
             // The vote closes with the last voter's yes, without waiting for the deadline, so
             // nothing is due afterwards.
             s.Vote(kBai, 1, 1);
             s.Vote(kShi, 1, 1);
         },
         "recv LootRuleResult rule=1 ok=1"},
        {"a voter's client went", [](SeatedVote& s) { s.server.OnSeatLeft(kShi); },
         ""}, // bai still has to vote
        {"the team ends",
         [](SeatedVote& s) {
             // bai and lin both leave, which ends the team of three. The vote goes with it, and
             // lin hears no result.
             s.Send(kBai, Request(wire::kLeave, {{"team", kTeam}, {"role", kBai}}));
             s.Send(kLin, Request(wire::kLeave, {{"team", kTeam}, {"role", kLin}}));
         },
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fixture's constructor and the case before may have left a team 600 in some other
        // state; it is replaced so that bai and shi are both asked again.
        server.Teams().Dissolve(kTeam);
        Keep(kTeam, kLin, {kLin, kBai, kShi});
        Propose(1);
        Clear();
        c.end(*this);
        const std::vector<Heard> heard = Answers();
        Lines();
        // For a case with no result this looks for an empty line from lin. No answer has one, so
        // resulted is false, as the next check wants.
        const bool resulted = std::find(heard.begin(), heard.end(), Heard{kLin, c.result}) != heard.end();
        EXPECT_EQ(resulted, !c.result.empty());
        // Reached when shi's client went: the team stands and bai has not voted.
        if (c.result.empty() && server.Teams().Find(kTeam) != nullptr) {
            // Only the deadline is left to close it.
            EXPECT_TRUE(server.NextDue().has_value());
            // NextDue is a time on the server's clock, not a span, so it goes to Advance as it is.
            // Only bai is named as timed out, because shi no longer counts as a voter.
            server.Advance(*server.NextDue());
            EXPECT_EQ(Lines(), (std::vector<std::string>{"server vote 1002 \"bai\" answer=timeout"}));
            EXPECT_EQ(Answers().front(), (Heard{kLin, "recv LootRuleResult rule=1 ok=0"}));
        }
        EXPECT_EQ(server.NextDue(), std::nullopt);
        // Ten vote times further on nothing more may happen: a closed or dropped vote must not be
        // closed a second time.
        server.Advance(server.Now() + 10'000);
        EXPECT_EQ(Lines(), std::vector<std::string>{});
        EXPECT_EQ(Answers(), std::vector<Heard>{});
    }
}

TEST(TeamServerVoteTime, TakesOneMillisecondToADay) {
    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server(world, trace);
    EXPECT_EQ(server.VoteTime(), sandbox::TeamServer::kDefaultVoteMs);
    // The values just outside the range, 0 and one past the maximum, and a negative one. The check
    // after the loop shows that a refusal leaves the old time in place.
    for (int32_t refused : {0, -1, sandbox::TeamServer::kMaxVoteMs + 1}) {
        EXPECT_FALSE(server.SetVoteTime(refused)) << refused;
    }
    EXPECT_EQ(server.VoteTime(), sandbox::TeamServer::kDefaultVoteMs);
    EXPECT_TRUE(server.SetVoteTime(1));
    EXPECT_TRUE(server.SetVoteTime(sandbox::TeamServer::kMaxVoteMs));
    // The clock never runs back.
    server.Advance(500);
    // An earlier time is ignored, not an error: Now stays at 500.
    server.Advance(100);
    EXPECT_EQ(server.Now(), 500);
}

// Every byte the schema keeps at 0, set in a request that is otherwise whole: the request is
// ignored, named by the first such byte, and nobody hears anything. The same request clean is
// read.
TEST_F(SeatedServer, IgnoresARequestWithAMustBeZeroByteSet) {
    Keep(kTeam, kLin, {kLin, kBai});
    Clear();
    // Counts the bytes tried. Without the check at the end, a schema listing no such fields would
    // pass this test having tested nothing.
    size_t checked = 0;
    for (const wire::Message& m : wire::Messages()) {
        // Only outgoing messages are tried, as those are the requests a client sends and the
        // server reads.
        if (m.dir != wire::Dir::Out) {
            continue;
        }
        for (const wire::Field& field : m.fields) {
            if (field.kind != wire::Kind::Zero) {
                continue;
            }
            // The first and the last byte stand for the whole field. A field one byte wide gives
            // the same offset twice and counts twice.
            for (size_t at : {field.nOffset, field.nOffset + field.nWidth - 1}) {
                SCOPED_TRACE(std::string(m.name) + " byte " + std::to_string(at));
                std::vector<uint8_t> message = Request(m.subType, {});
                Send(kLin, message);
                // With its fields at 0 the request may well be ignored for some other reason, so
                // only a complaint about a byte that is not 0 is ruled out here.
                for (const std::string& line : Lines()) {
                    EXPECT_EQ(line.find("is not 0"), std::string::npos) << line;
                }
                Clear();
                // The offset counts from the start of the body, hence the 2 for the header. The
                // server's line names the byte by its offset in the body, without the 2.
                message[2 + at] = 0x80;
                Send(kLin, message);
                EXPECT_EQ(Lines(),
                          (std::vector<std::string>{"server ignore " + std::string(m.name) + " \"byte " +
                                                    std::to_string(at) + " is not 0\""}));
                EXPECT_EQ(Answers(), std::vector<Heard>{});
                ++checked;
            }
        }
    }
    EXPECT_GE(checked, 20u);
}

TEST_F(SeatedServer, IgnoresANameWithBytesAfterItsEnd) {
    const size_t name = wire::Get(wire::Dir::Out, wire::kInviteByName).At("name").nOffset;
    struct Case {
        const char* what;
        std::string bytes; // the 32 bytes of the name field
        std::string line;  // empty: read
    };
    // The explicit length 5 keeps the zero and the x after it, which a plain literal would cut
    // off; the x is byte 4 of the field. In the last case byte 31 is the first one at fault, so a
    // name can have at most 31 bytes and its closing 0.
    const Case cases[] = {
        {"a clean name", std::string("bai") + std::string(29, '\0'), ""},
        {"a byte after the end", std::string("bai\0x", 5) + std::string(27, '\0'),
         "server ignore InviteByName \"byte " + std::to_string(name + 4) + " is not 0\""},
        {"no end in 32 bytes", std::string(32, 'b'),
         "server ignore InviteByName \"byte " + std::to_string(name + 31) + " is not 0\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> message = Request(wire::kInviteByName, {});
        // All 32 bytes of the field are written, the zeros too, so the message holds exactly the
        // case's bytes.
        std::copy(c.bytes.begin(), c.bytes.end(), message.begin() + 2 + static_cast<std::ptrdiff_t>(name));
        Send(kLin, message);
        const std::vector<std::string> lines = Lines();
        if (c.line.empty()) {
            EXPECT_EQ(lines, (std::vector<std::string>{"server invite 1002 \"bai\" asked"}));
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{c.line}));
        }
        Clear();
    }
}

} // namespace

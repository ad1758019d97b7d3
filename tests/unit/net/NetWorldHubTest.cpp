/*
 * Drives a WorldHub without sockets: bytes go in through its event calls, and an output object
 * decodes the frames it answers with and notes which connections it holds or closes. The hub runs
 * over a small scripted world and takes its time from a variable, so limits counted in seconds are
 * tested by moving that variable and calling Tick. A connection is announced before its first
 * bytes and then says hello to get a seat. The first tests cover seating, messages and refusals,
 * the last a series of hostile clients, each in a fresh hub.
 */
#include "sandbox/host/SandboxHost.h"
#include "sandbox/net/CharacterRecord.h"
#include "sandbox/net/Frame.h"
#include "sandbox/net/TeamRequest.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

using sandbox::net::Frame;
using sandbox::net::FrameKind;
using sandbox::net::WorldHub;

// Takes the network's place and keeps what the hub sent, by connection. closed collects each
// connection ever closed, while holds has those held at the moment.
struct Output final : WorldHub::IOutput {
    void Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) override {
        bytes[id] += frame.size();
        // Each connection has its own decoder, and the loop takes out every frame that is
        // complete, so tests compare whole frames however the hub cuts its output.
        decoders[id].Feed(frame);
        while (auto f = decoders[id].Next()) {
            frames[id].push_back(*f);
        }
    }
    void Close(WorldHub::ConnectionId id) override { closed.insert(id); }
    void Hold(WorldHub::ConnectionId id, bool held) override {
        if (held) {
            holds.insert(id);
        } else {
            holds.erase(id);
        }
    }

    std::map<WorldHub::ConnectionId, sandbox::net::FrameDecoder> decoders;
    std::map<WorldHub::ConnectionId, std::vector<Frame>> frames;
    std::map<WorldHub::ConnectionId, size_t> bytes;
    std::set<WorldHub::ConnectionId> closed;
    std::set<WorldHub::ConnectionId> holds;
};

// A hub over a world of six characters, 石头, 阿强 and 阿花 in team 601, on a clock of its own.
struct Hub {
    Hub() {
        std::ostringstream errors;
        // Members are initialized before this body runs, so the hub exists already when the
        // scenario fills its world. A failed scenario shows its own error text.
        EXPECT_EQ(
            world.Play("char role=1001 name=林风 obj=11:0 hp=100/100\nchar role=1002 name=白雪 obj=12:0\n"
                       "char role=1003 name=石头 obj=13:0\nchar role=1004 name=阿强 obj=14:0\n"
                       "char role=1005 name=阿花 obj=15:0\nchar role=1006 name=小明 obj=16:0\n"
                       "team id=601 leader=1003 members=1003,1004,1005\n",
                       "world", errors),
            sandbox::kScenarioPassed)
            << errors.str();
    }

    void Bytes(WorldHub::ConnectionId id, const std::vector<uint8_t>& bytes) { hub.OnBytes(id, bytes); }
    void Send(WorldHub::ConnectionId id, FrameKind kind, const std::vector<uint8_t>& payload) {
        Bytes(id, sandbox::net::MakeFrame(kind, payload));
    }
    void Hello(WorldHub::ConnectionId id, const std::string& gbkName, std::string key = "secret") {
        Send(id, FrameKind::Hello,
             sandbox::net::Encode(
                 sandbox::net::Hello{sandbox::net::kProtocolVersion, gbkName, std::move(key), false}));
    }
    void Seat(WorldHub::ConnectionId id, const char* utf8Name, std::string key = "secret") {
        // The hub must know the connection before its bytes arrive. Nothing here checks the
        // answer: a test that needs the seat looks at closed or WelcomedAs.
        hub.OnConnected(id);
        Hello(id, *sandbox::Utf8ToGbk(utf8Name), std::move(key));
    }
    void Request(WorldHub::ConnectionId id, const sandbox::net::TeamRequest& request) {
        Send(id, FrameKind::Request, request.Bytes());
    }
    // The character's own record as its client would send it after `change`; the world keeps its own.
    std::vector<uint8_t> Changed(int32_t role,
                                 const std::function<void(sandbox::SandboxCharacter&)>& change) {
        sandbox::SandboxCharacter& c = *host.GetWorld().Find(role);
        // Snapshot of the character, taken through the same encoding, since the change below is
        // made on the live one and undone afterwards.
        const sandbox::net::CharacterRecord kept =
            *sandbox::net::ReadCharacter(sandbox::net::EncodeCharacter(c));
        change(c);
        std::vector<uint8_t> record = sandbox::net::EncodeCharacter(c);
        // ApplyCharacter leaves the role as it is, so a change to the role has to be undone by
        // hand before the rest is restored.
        c.m_nRoleId = role;
        sandbox::net::ApplyCharacter(kept, c);
        return record;
    }
    void Advance(std::chrono::milliseconds by) {
        now += by;
        hub.Tick();
    }
    std::vector<FrameKind> Kinds(WorldHub::ConnectionId id) {
        std::vector<FrameKind> kinds;
        for (const Frame& f : output.frames[id]) {
            kinds.push_back(f.kind);
        }
        return kinds;
    }
    std::vector<sandbox::net::CharacterRecord> Records(WorldHub::ConnectionId id) {
        std::vector<sandbox::net::CharacterRecord> records;
        for (const Frame& f : output.frames[id]) {
            if (f.kind == FrameKind::Character) {
                records.push_back(*sandbox::net::ReadCharacter(f.payload));
            }
        }
        return records;
    }
    std::vector<int32_t> Roles(WorldHub::ConnectionId id) {
        std::vector<int32_t> roles;
        for (const sandbox::net::CharacterRecord& r : Records(id)) {
            roles.push_back(r.state.m_nRoleId);
        }
        return roles;
    }
    std::vector<std::string> TeamLines(WorldHub::ConnectionId id) {
        std::vector<std::string> lines;
        for (const Frame& f : output.frames[id]) {
            if (f.kind == FrameKind::TeamMessage) {
                lines.push_back(sandbox::net::ReadTeamMessage(f.payload)->line);
            }
        }
        return lines;
    }
    std::vector<uint32_t> Pongs(WorldHub::ConnectionId id) {
        std::vector<uint32_t> tokens;
        for (const Frame& f : output.frames[id]) {
            if (f.kind == FrameKind::Pong) {
                tokens.push_back(*sandbox::net::ReadToken(f.payload));
            }
        }
        return tokens;
    }
    int32_t WelcomedAs(WorldHub::ConnectionId id) {
        for (const Frame& f : output.frames[id]) {
            if (f.kind == FrameKind::Welcome) {
                return sandbox::net::ReadWelcome(f.payload)->role;
            }
        }
        // 0 stands for no welcome; the characters of this world have roles 1001 to 1006.
        return 0;
    }
    // Every line the hub wrote so far.
    const std::vector<std::string>& Log() {
        // Moves the new lines behind the earlier ones, so a test may call this again and still
        // find the old lines.
        for (std::string& line : hub.TakeLog()) {
            log.push_back(std::move(line));
        }
        return log;
    }
    sandbox::SandboxCharacter& Character(int32_t role) { return *host.GetWorld().Find(role); }

    // Declaration order matters from here to hub: members are initialized in this order, world
    // needs host, and hub needs world, output, limits and the clock's now.
    sandbox::SandboxHost host{TAVREL_TEST_DATA_DIR};
    std::ostringstream trace;
    sandbox::LiveScenario world{host, nullptr, "no module", trace, ""};
    Output output;
    WorldHub::Clock::time_point now = WorldHub::Clock::time_point{} + std::chrono::hours(1);
    sandbox::net::HubLimits limits;
    // "secret" is the access key that Hello sends by default. The last argument lets the hub read
    // now, so its time moves with Advance alone.
    WorldHub hub{host.GetWorld(), world.Server(), host.GetTrace(),       output,
                 "secret",        limits,         [this] { return now; }};
    std::vector<std::string> log;
};

// Gives each test a hub of its own. Hub also stands alone, and the hostile cases make one each
// within a single test.
class NetWorldHub : public ::testing::Test, public Hub {};

std::string Gbk(const char* utf8) {
    return *sandbox::Utf8ToGbk(utf8);
}

TEST_F(NetWorldHub, SeatsAClientWithItsOwnCharacterAndItsTeamAndTellsOnlyItsTeammates) {
    Seat(1, "林风");
    ASSERT_FALSE(output.closed.contains(1));
    EXPECT_EQ(Kinds(1), (std::vector<FrameKind>{FrameKind::Welcome, FrameKind::Character}));
    EXPECT_EQ(WelcomedAs(1), 1001);
    EXPECT_EQ(Roles(1), std::vector<int32_t>{1001});

    Seat(3, "石头");
    // The client's own record comes first, then its teammates, whether they are seated or not.
    EXPECT_EQ(Roles(3), (std::vector<int32_t>{1003, 1004, 1005}));
    Seat(4, "阿强");
    EXPECT_EQ(Roles(4), (std::vector<int32_t>{1004, 1003, 1005}));
    // 石头 heard 阿强 come online; 林风, in no team, heard of nobody.
    EXPECT_EQ(Roles(3), (std::vector<int32_t>{1003, 1004, 1005, 1004}));
    EXPECT_EQ(Records(3).back().state.m_bOnline, 1);
    EXPECT_EQ(Roles(1), std::vector<int32_t>{1001});

    hub.OnDisconnected(4);
    // To a teammate, leaving is a record like any other: the same role again, now with m_bOnline
    // 0.
    EXPECT_EQ(Roles(3).back(), 1004);
    EXPECT_EQ(Records(3).back().state.m_bOnline, 0);
    EXPECT_EQ(Roles(1), std::vector<int32_t>{1001});
    EXPECT_EQ(hub.Seats(), 2u);
}

// The characters a message names reach its recipient first, as they are, and only once.
TEST_F(NetWorldHub, AMessageBringsTheCharactersItNamesBeforeIt) {
    Seat(1, "林风");
    Seat(2, "白雪");
    Request(1, sandbox::net::TeamRequest(sandbox::wire::kInviteByName).Name("name", Gbk("白雪")));
    ASSERT_EQ(TeamLines(2), std::vector<std::string>{"recv Invite from=1001"});
    EXPECT_EQ(Kinds(2), (std::vector<FrameKind>{FrameKind::Welcome, FrameKind::Character,
                                                FrameKind::Character, FrameKind::TeamMessage}));
    EXPECT_EQ(Roles(2), (std::vector<int32_t>{1002, 1001}));
    EXPECT_EQ(Records(2)[1].state.m_Attributes, Character(1001).m_Attributes);

    // The same invitation again: 白雪 already has 林风's record and it has not changed, so no second
    // one is sent.
    Request(1, sandbox::net::TeamRequest(sandbox::wire::kInviteByName).Name("name", Gbk("白雪")));
    EXPECT_EQ(Roles(2), (std::vector<int32_t>{1002, 1001}));
}

// Each of these ends the connection, with a refusal where the client can be told why.
TEST_F(NetWorldHub, RefusesOrDropsWhatItCannotTake) {
    // This seat is what makes the name already playing in the cases below, and it must survive
    // them all.
    Seat(1, "林风", "secret");
    struct Case {
        const char* what;
        std::function<void(WorldHub::ConnectionId)> send;
        std::string refusal; // empty: dropped without one
    };
    const auto hello = [this](const char* name, std::string key, uint16_t version) {
        return [=, this](WorldHub::ConnectionId id) {
            Send(id, FrameKind::Hello,
                 sandbox::net::Encode(sandbox::net::Hello{version, *sandbox::Utf8ToGbk(name), key, false}));
        };
    };
    const std::vector<Case> cases = {
        {"another version", hello("白雪", "secret", 2), "version 2; this server speaks 1"},
        {"a wrong key", hello("白雪", "secreT", 1), "wrong access key"},
        {"no key", hello("白雪", "", 1), "wrong access key"},
        {"an unknown name", hello("无名", "secret", 1), "no character named 无名 in this world"},
        {"a name already playing", hello("林风", "secret", 1), "林风 is already playing"},
        {"a request before the hello",
         [this](WorldHub::ConnectionId id) {
             Send(id, FrameKind::Request, {9, 0, 15, 0, 0, 0, 0, 0, 0, 0, 0});
         },
         ""},
        {"a frame longer than any",
         [this](WorldHub::ConnectionId id) {
             // The four length bytes claim over two billion bytes, read from either end. The hub
             // has to drop the connection on that claim, since the rest of the frame does not
             // come.
             Bytes(id, {0xFF, 0xFF, 0xFF, 0x7F, 4});
         },
         ""},
    };
    WorldHub::ConnectionId id = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub.OnConnected(++id);
        c.send(id);
        EXPECT_TRUE(output.closed.contains(id));
        // A refusal has to be the last frame sent. Where there is none the text compared is empty,
        // which is how the cases mark a drop without a word.
        const bool refused =
            !output.frames[id].empty() && output.frames[id].back().kind == FrameKind::Refused;
        EXPECT_EQ(refused ? *sandbox::net::ReadText(output.frames[id].back().payload) : "", c.refusal);
        hub.OnDisconnected(id);
    }
    EXPECT_EQ(hub.Seats(), 1u);
    EXPECT_FALSE(output.closed.contains(1));
}

TEST_F(NetWorldHub, ASeatedClientChangesOnlyItsOwnCharacterAndSpeaksOnlyAsAClient) {
    Seat(1, "林风", "secret");
    Seat(2, "白雪", "secret");
    sandbox::SandboxCharacter& other = *host.GetWorld().Find(1002);
    // 白雪's record, intact, over 林风's connection: the role does not belong to the seat, which ends
    // the connection.
    Send(1, FrameKind::Character, sandbox::net::EncodeCharacter(other));
    EXPECT_TRUE(output.closed.contains(1));
    hub.OnDisconnected(1);

    // A pong is a server's frame, the answer to a ping, so a client that sends one is dropped.
    Send(2, FrameKind::Pong, sandbox::net::EncodeToken(1));
    EXPECT_TRUE(output.closed.contains(2));
    // The line names the seated player, not the connection.
    EXPECT_TRUE(std::ranges::any_of(Log(), [](const std::string& line) {
        return line.starts_with("1002 \"白雪\" dropped: ");
    })) << ::testing::PrintToString(Log());
}

// A client answers only what the server asked it: an acceptance of an invitation nobody sent
// joins no team.
TEST_F(NetWorldHub, AnAnswerToNoInvitationJoinsNoTeam) {
    Seat(1, "林风", "secret");
    Seat(2, "白雪", "secret");
    // The type word, then the body: the sub-type, the inviter's record (its role first) and the
    // accept byte last.
    const size_t length =
        sandbox::wire::Get(sandbox::wire::Dir::Out, sandbox::wire::kInviteAnswer).length.nBytes;
    // Two bytes for the type word and the length the schema gives for the body, all zero, so what
    // is not set below stays 0.
    std::vector<uint8_t> answer(2 + length, 0);
    answer[0] = 9;
    answer[2] = sandbox::wire::kInviteAnswer;
    // The role goes in low byte first: 1001 is 0x03E9, so 0xE9 and then 0x03.
    answer[3] = 1001 & 0xFF;
    answer[4] = 1001 >> 8;
    answer.back() = 1;
    const size_t before = output.frames[2].size();
    Send(2, FrameKind::Request, answer);
    // The answer is ignored, not punished: no frame goes back, no team arises and the connection
    // stays open.
    EXPECT_EQ(output.frames[2].size(), before);
    EXPECT_EQ(world.Server().Teams().TeamOf(1002), nullptr);
    EXPECT_FALSE(output.closed.contains(2));
}

// Hostile clients, each beside honest ones in a hub of its own: what each tries must not take a
// character, get another client dropped or flood the log.
TEST(NetWorldHubHostile, NoClientTakesAnotherCharacterOrCostsTheOthersTheirSeats) {
    using sandbox::net::TeamRequest;
    using std::chrono::milliseconds;
    namespace wire = sandbox::wire;
    struct Case {
        const char* what;
        std::function<void(Hub&)> play;
    };
    const std::vector<Case> cases = {
        {"林风 renames itself 小明",
         [](Hub& h) {
             h.Seat(1, "林风");
             h.Seat(2, "白雪");
             // One record with a forbidden and an allowed change: the name must be kept from the
             // world while attribute 4 takes effect.
             h.Send(1, FrameKind::Character, h.Changed(1001, [](sandbox::SandboxCharacter& c) {
                 c.m_strName = Gbk("小明");
                 c.m_Attributes[4] = 77;
             }));
             EXPECT_FALSE(h.output.closed.contains(1));
             EXPECT_EQ(h.Character(1001).m_strName, Gbk("林风"));
             EXPECT_EQ(h.Character(1001).m_Attributes[4], 77); // its state changes all the same
             h.Seat(7, "小明");
             EXPECT_EQ(h.WelcomedAs(7), 1006);
             // An invitation by name shows whom the world takes for 小明: connection 7 must get it,
             // not the renamer.
             h.Request(2, TeamRequest(wire::kInviteByName).Name("name", Gbk("小明")));
             EXPECT_EQ(h.TeamLines(7), std::vector<std::string>{"recv Invite from=1002"});
             EXPECT_TRUE(h.TeamLines(1).empty());
             // Both seats are given up and taken again, to see that the attempt left no trace in
             // the names.
             h.hub.OnDisconnected(1);
             h.hub.OnDisconnected(7);
             h.Seat(5, "小明");
             h.Seat(6, "林风");
             EXPECT_EQ(h.WelcomedAs(5), 1006);
             EXPECT_EQ(h.WelcomedAs(6), 1001);
         }},
        {"石头 says it is offline while seated",
         [](Hub& h) {
             h.Seat(3, "石头");
             h.Seat(4, "阿强");
             // Counted after 阿强 is seated, so the comparison below sees just what the false record
             // causes.
             const size_t before = h.output.frames[4].size();
             h.Send(3, FrameKind::Character,
                    h.Changed(1003, [](sandbox::SandboxCharacter& c) { c.m_bOnline = 0; }));
             EXPECT_EQ(h.Character(1003).m_bOnline, 1);
             // Nothing changed: 阿强 hears nothing, neither a record nor a MemberUpdate.
             EXPECT_EQ(h.output.frames[4].size(), before);
         }},
        {"a hello whose name breaks the line",
         [](Hub& h) {
             h.hub.OnConnected(9);
             // Written out raw, the line break in this name would start a second log line that
             // claims a seat for 白雪. The hub must escape it: the refusal shows \r, \n and \x1b as
             // text.
             h.Hello(9, Gbk("林风\r\n1002 \"白雪\" seated\x1b"));
             ASSERT_TRUE(h.output.closed.contains(9));
             for (const std::string& line : h.Log()) {
                 EXPECT_EQ(line.find_first_of("\r\n\x1b"), std::string::npos) << line;
             }
             EXPECT_EQ(*sandbox::net::ReadText(h.output.frames[9].back().payload),
                       "no character named 林风\\r\\n1002 \"白雪\" seated\\x1b in this world");
         }},
        {"林风 pings without end",
         [](Hub& h) {
             h.Seat(1, "林风");
             h.Seat(2, "白雪");
             std::vector<uint8_t> flood;
             for (uint32_t token = 1; token <= 10000; ++token) {
                 const std::vector<uint8_t> ping =
                     sandbox::net::MakeFrame(FrameKind::Ping, sandbox::net::EncodeToken(token));
                 flood.insert(flood.end(), ping.begin(), ping.end());
             }
             // All 10000 pings arrive in one call and the clock stands still, so no more than the
             // burst can be answered; the rest waits and the connection is held.
             h.Bytes(1, flood);
             EXPECT_TRUE(h.output.holds.contains(1));
             const size_t answered = h.Pongs(1).size();
             EXPECT_LE(answered, static_cast<size_t>(h.limits.frameBurst));
             // 白雪 is answered at once all the same.
             h.Send(2, FrameKind::Ping, sandbox::net::EncodeToken(7));
             EXPECT_EQ(h.Pongs(2), std::vector<uint32_t>{7});
             EXPECT_FALSE(h.output.holds.contains(2));
             h.Advance(milliseconds(500));
             const std::vector<uint32_t> later = h.Pongs(1);
             EXPECT_GT(later.size(), answered);
             // Half a second allows half of framesPerSecond more, and one for rounding.
             EXPECT_LE(later.size(), answered + static_cast<size_t>(h.limits.framesPerSecond / 2) + 1);
             for (size_t i = 0; i < later.size(); ++i) {
                 // The tokens were sent as 1, 2, 3 and so on, so the pong at index i carries i +
                 // 1: none is lost or out of order.
                 ASSERT_EQ(later[i], i + 1);
             }
             for (int i = 0; i < 10; ++i) {
                 h.Advance(milliseconds(1000));
             }
             EXPECT_EQ(h.Pongs(1).size(), 10000u);
             EXPECT_FALSE(h.output.holds.contains(1));
             EXPECT_TRUE(h.output.closed.empty());
         }},
        {"石头 sends its changing character without end",
         [](Hub& h) {
             h.Seat(3, "石头");
             h.Seat(4, "阿强");
             h.Seat(5, "阿花");
             h.Seat(1, "林风");
             const size_t before = h.output.bytes[4];
             int32_t hp = 0;
             for (int i = 0; i < 3000; ++i) {
                 hp = 1000 + i;
                 h.Send(3, FrameKind::Character,
                        h.Changed(1003, [hp](sandbox::SandboxCharacter& c) { c.m_Attributes[4] = hp; }));
                 // 3000 steps of 1 ms and the second after the loop make the 4 s the bound counts
                 // with.
                 h.Advance(milliseconds(1));
             }
             h.Advance(milliseconds(1000));
             // At most the burst and the rate over the 4 s: coalesced, the latest state last.
             const auto bound = static_cast<size_t>(h.limits.shareBurst + 4 * h.limits.sharesPerSecond + 1);
             for (const WorldHub::ConnectionId reader : {4, 5}) {
                 std::vector<sandbox::net::CharacterRecord> records = h.Records(reader);
                 std::erase_if(records, [](const auto& r) { return r.state.m_nRoleId != 1003; });
                 // The extra one is the record of 石头 each reader got when it was seated.
                 EXPECT_LE(records.size(), bound + 1);
                 ASSERT_FALSE(records.empty());
                 EXPECT_EQ(records.back().state.m_Attributes.at(4), hp);
             }
             EXPECT_LE(h.output.bytes[4] - before, bound * 200);
             EXPECT_EQ(h.Roles(1), std::vector<int32_t>{1001});
             EXPECT_TRUE(h.output.closed.empty());
         }},
        {"林风 sends requests that are ignored, without end",
         [](Hub& h) {
             h.Seat(1, "林风");
             std::vector<uint8_t> flood;
             // Team 999 does not exist in this world, so each kick is ignored, but each may cost a
             // log line, and that is what the flood is after.
             const std::vector<uint8_t> kick = sandbox::net::MakeFrame(
                 FrameKind::Request, TeamRequest(wire::kKick).I32("team", 999).I32("target", 1002).Bytes());
             for (int i = 0; i < 20000; ++i) {
                 flood.insert(flood.end(), kick.begin(), kick.end());
             }
             h.Bytes(1, flood);
             for (int i = 0; i < 12; ++i) {
                 h.Advance(milliseconds(1000));
             }
             const size_t lines = h.Log().size();
             // The 12 seconds add linesPerSecond each, the second 12 allows one summary line for
             // each tick, and the 1 is 林风's seat.
             EXPECT_LE(lines,
                       static_cast<size_t>(h.limits.lineBurst + 12 * h.limits.linesPerSecond + 12 + 1));
             EXPECT_TRUE(std::ranges::any_of(h.Log(), [](const std::string& line) {
                 return line.starts_with("1001 \"林风\": ") && line.ends_with(" more lines not written");
             }));
             // 20000 kicks and the hello: lines are left out, requests are not.
             EXPECT_EQ(h.hub.FramesHandled(), 20001u);
         }},
        {"a connection that says nothing",
         [](Hub& h) {
             h.hub.OnConnected(9);
             h.Advance(milliseconds(9000));
             EXPECT_FALSE(h.output.closed.contains(9));
             // 9000 + 1500 = 10500 ms, past the limit of 10000.
             h.Advance(milliseconds(1500));
             EXPECT_TRUE(h.output.closed.contains(9));
             EXPECT_EQ(h.Log().back(), "connection 9 dropped: no hello within 10000 ms");
         }},
        {"a crowd of connections that say nothing",
         [](Hub& h) {
             h.Seat(1, "林风");
             for (WorldHub::ConnectionId id = 100; id < 300; ++id) {
                 h.hub.OnConnected(id);
             }
             // maxWaiting connections may wait for a seat at once, 64 by the line below, so 136 of
             // the 200 are closed.
             EXPECT_EQ(h.output.closed.size(), 200 - h.limits.maxWaiting);
             h.Advance(milliseconds(1000));
             EXPECT_EQ(h.Log().size(), 2u); // the seat and one line for all that were turned away
             EXPECT_EQ(h.Log().back(), "136 connections turned away: 64 wait for their seat");
             // Long enough for the 64 still waiting to run out of time for their hello.
             h.Advance(milliseconds(10000));
             for (WorldHub::ConnectionId id = 100; id < 300; ++id) {
                 h.hub.OnDisconnected(id);
             }
             EXPECT_FALSE(h.output.closed.contains(1));
             // The places are free again: a newcomer is seated, and with 林风 two connections
             // remain.
             h.Seat(2, "白雪");
             EXPECT_EQ(h.WelcomedAs(2), 1002);
             EXPECT_EQ(h.hub.Connections(), 2u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Built anew for each case, so connection numbers, limits used up and log lines do not
        // carry over.
        Hub h;
        c.play(h);
    }
}

} // namespace

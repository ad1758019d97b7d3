#include "sandbox/host/SandboxHost.h"
#include "sandbox/net/CharacterRecord.h"
#include "sandbox/net/Frame.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace {

using sandbox::net::Frame;
using sandbox::net::FrameKind;
using sandbox::net::WorldHub;

struct Output final : WorldHub::IOutput {
    void Send(WorldHub::ConnectionId id, std::vector<uint8_t> frame) override {
        decoders[id].Feed(frame);
        while (auto f = decoders[id].Next()) {
            frames[id].push_back(*f);
        }
    }
    void Close(WorldHub::ConnectionId id) override { closed.insert(id); }

    std::map<WorldHub::ConnectionId, sandbox::net::FrameDecoder> decoders;
    std::map<WorldHub::ConnectionId, std::vector<Frame>> frames;
    std::set<WorldHub::ConnectionId> closed;
};

class NetWorldHub : public ::testing::Test {
protected:
    NetWorldHub() {
        std::ostringstream errors;
        EXPECT_EQ(world.Play("char role=1001 name=林风 obj=11:0\nchar role=1002 name=白雪 obj=12:0\n"
                             "char role=1003 name=石头 obj=13:0\n",
                             "world", errors),
                  sandbox::kScenarioPassed)
            << errors.str();
    }

    void Bytes(WorldHub::ConnectionId id, const std::vector<uint8_t>& bytes) { hub.OnBytes(id, bytes); }
    void Send(WorldHub::ConnectionId id, FrameKind kind, const std::vector<uint8_t>& payload) {
        Bytes(id, sandbox::net::MakeFrame(kind, payload));
    }
    void Seat(WorldHub::ConnectionId id, const char* utf8Name, std::string key = "") {
        hub.OnConnected(id);
        Send(id, FrameKind::Hello,
             sandbox::net::Encode(sandbox::net::Hello{sandbox::net::kProtocolVersion,
                                                      *sandbox::Utf8ToGbk(utf8Name), std::move(key), false}));
    }
    std::vector<FrameKind> Kinds(WorldHub::ConnectionId id) {
        std::vector<FrameKind> kinds;
        for (const Frame& f : output.frames[id]) {
            kinds.push_back(f.kind);
        }
        return kinds;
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

    sandbox::SandboxHost host{TAVREL_TEST_DATA_DIR};
    std::ostringstream trace;
    sandbox::LiveScenario world{host, nullptr, "no module", trace, ""};
    Output output;
    WorldHub hub{host.GetWorld(), world.Server(), host.GetTrace(), output, "secret"};
};

TEST_F(NetWorldHub, SeatsAClientOnItsCharacterWithTheWholeWorldAndTellsTheOthers) {
    Seat(1, "林风", "secret");
    ASSERT_FALSE(output.closed.contains(1));
    ASSERT_GE(output.frames[1].size(), 4u);
    EXPECT_EQ(sandbox::net::ReadWelcome(output.frames[1][0].payload)->role, 1001);
    EXPECT_EQ(sandbox::net::ReadCharacter(output.frames[1][1].payload)->state.m_nRoleId, 1001);
    EXPECT_EQ(Kinds(1), (std::vector<FrameKind>{FrameKind::Welcome, FrameKind::Character,
                                                FrameKind::Character, FrameKind::Character}));
    Seat(2, "白雪", "secret");
    ASSERT_EQ(output.frames[1].size(), 5u);
    EXPECT_EQ(sandbox::net::ReadCharacter(output.frames[1][4].payload)->state.m_nRoleId, 1002);

    hub.OnDisconnected(2);
    const auto gone = sandbox::net::ReadCharacter(output.frames[1].back().payload);
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->state.m_nRoleId, 1002);
    EXPECT_EQ(gone->state.m_bOnline, 0);
    EXPECT_EQ(hub.Seats(), 1u);
}

// Each of these ends the connection, with a refusal where the client can be told why.
TEST_F(NetWorldHub, RefusesOrDropsWhatItCannotTake) {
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
    Send(1, FrameKind::Character, sandbox::net::EncodeCharacter(other));
    EXPECT_TRUE(output.closed.contains(1));
    hub.OnDisconnected(1);

    Send(2, FrameKind::Pong, sandbox::net::EncodeToken(1));
    EXPECT_TRUE(output.closed.contains(2));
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
    std::vector<uint8_t> answer(2 + length, 0);
    answer[0] = 9;
    answer[2] = sandbox::wire::kInviteAnswer;
    answer[3] = 1001 & 0xFF;
    answer[4] = 1001 >> 8;
    answer.back() = 1;
    const size_t before = output.frames[2].size();
    Send(2, FrameKind::Request, answer);
    EXPECT_EQ(output.frames[2].size(), before);
    EXPECT_EQ(world.Server().Teams().TeamOf(1002), nullptr);
    EXPECT_FALSE(output.closed.contains(2));
}

} // namespace

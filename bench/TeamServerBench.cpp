// The team server under load: the server as tavrel-server runs it, on a thread of its own, and
// bare protocol clients on loopback, driven from the benchmark's thread, in teams of five. Each
// iteration is one round in which every team votes on a loot rule, hands its leadership on and
// asks where its members are. Every answer a client must get is counted off, so a lost, extra or
// unreadable one fails the run, and every wait is bounded. Beside the server, in the same run, a
// plain Asio router (PlainRouter) with its own clients plays the same rounds, a round of each in
// turn, so that both see the same machine: the floor the server's messages per second are
// compared with.

#include "PlainRouter.h"
#include "Register.h"
#include "ThreadCpu.h"

#include "sandbox/net/CharacterRecord.h"
#include "sandbox/net/Frame.h"
#include "sandbox/net/TcpServer.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/WorldFile.h"
#include "support/AllocationCounter.h"

#include <asio.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace bench {
namespace {

namespace net = sandbox::net;
namespace wire = sandbox::wire;
using Clock = std::chrono::steady_clock;

constexpr int kTeamSize = 5;
constexpr int32_t kFirstRole = 1001;
// A wait fails when nothing arrives for kPatience, and in any case after kLongestWait.
constexpr auto kPatience = std::chrono::seconds(10);
constexpr auto kLongestWait = std::chrono::seconds(300);
// Each team's messages of a round: the proposal to the four voters, the result and the new leader
// to all five, and every member's location query answered once for each of the five.
constexpr int kPerRound = (kTeamSize - 1) + kTeamSize + kTeamSize + kTeamSize * kTeamSize;
// Forming a team of five by four accepted invitations: the four invitations, TeamInfo to both of
// the first two, then to each newcomer TeamInfo and to each member already in MemberJoined.
constexpr int kPerForming = 18;
// Each client of the server hears its own character when it is seated, and the others' only once
// a message names them: none before the teams form.
size_t CharacterFrames(int clients) {
    return static_cast<size_t>(clients);
}

int32_t Role(int index) {
    return kFirstRole + index;
}

// Index 0 gives p0001, the name that goes with role 1001. The world text, the Hello and the
// invitation's answer all take names from here, so they agree.
std::string Name(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "p%04d", index + 1);
    return name;
}

std::vector<std::string> Names(int clients) {
    std::vector<std::string> names;
    for (int i = 0; i < clients; ++i) {
        names.push_back(Name(i));
    }
    return names;
}

std::string WorldText(int clients) {
    std::string text;
    for (int i = 0; i < clients; ++i) {
        const std::string role = std::to_string(Role(i));
        text += "char role=" + role + " name=" + Name(i) + " obj=" + role + ":0\n";
    }
    return text;
}

// The offset counts from the sub-type byte at the start of a received body, so it goes to a Reader
// as it is. Request adds 2 to its own offsets for the type word in front.
size_t InOffset(wire::SubType type, std::string_view key) {
    return wire::Get(wire::Dir::In, type).At(key).nOffset;
}

// A team request as the module sends it: the type word, then the body laid out by the sandbox's
// table of the wire.
class Request {
public:
    // The buffer starts as zeros, so a field that no setter touches is sent as zero. m_Layout is
    // declared before m_Bytes because its length sizes the buffer.
    explicit Request(wire::SubType type)
        : m_Layout(wire::Get(wire::Dir::Out, type)), m_Bytes(2 + m_Layout.length.nBytes) {
        m_Bytes[0] = wire::kTeamMessageType & 0xFF;
        m_Bytes[1] = wire::kTeamMessageType >> 8;
        m_Bytes[2] = type;
    }
    // The setters return the request itself so that calls can be chained on a temporary. Bytes()
    // then refers into that temporary, which lives to the end of the full expression: long enough
    // for a blocking send, too short to keep.
    Request& I32(std::string_view key, int32_t value) {
        Put(m_Layout.At(key).nOffset, static_cast<uint32_t>(value));
        return *this;
    }
    Request& U8(std::string_view key, uint8_t value) {
        m_Bytes[2 + m_Layout.At(key).nOffset] = value;
        return *this;
    }
    Request& Object(std::string_view key, uint32_t low, uint32_t high) {
        Put(m_Layout.At(key).nOffset, low);
        Put(m_Layout.At(key).nOffset + 4, high);
        return *this;
    }
    // The bytes are copied with neither a length check nor an added terminator, so the caller must
    // pass a name that fits its field. What is left of the field keeps its zeros.
    Request& Name(std::string_view key, std::string_view gbk) {
        std::copy(gbk.begin(), gbk.end(),
                  m_Bytes.begin() + static_cast<ptrdiff_t>(2 + m_Layout.At(key).nOffset));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
    // Writes the low byte first, whatever the machine's own order: 1001 is 0x3E9 and goes out as
    // E9 03 00 00.
    void Put(size_t at, uint32_t value) {
        for (size_t i = 0; i < 4; ++i) {
            m_Bytes[2 + at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }

    const wire::Message& m_Layout;
    std::vector<uint8_t> m_Bytes;
};

// The server's world and sockets, as tavrel-server sets them up, with its log dropped.
class Server {
public:
    Server() = default;
    ~Server() {
        m_Io.stop();
        if (m_Thread.joinable()) {
            m_Thread.join();
        }
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    std::optional<std::string> Start(int clients) {
        std::ostringstream errors;
        if (!sandbox::LoadWorldFile(WorldText(clients), "bench world", m_World, m_TeamServer, errors)) {
            return errors.str();
        }
        m_Trace.TakeStep();
        m_Sockets.emplace(m_Io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
        m_Hub.emplace(m_World, m_TeamServer, m_Trace, *m_Sockets, "");
        m_Sockets->Serve(*m_Hub, [](const std::string&) {});
        m_Thread = std::thread([this] { m_Io.run(); });
        return std::nullopt;
    }
    uint16_t Port() const { return m_Sockets->Port(); }
    // The hub's connections, counted on the server's thread.
    size_t Connections() {
        size_t connections = 0;
        WhileHeld([&] { connections = m_Hub->Connections(); });
        return connections;
    }
    // The CPU time the server's thread has used: whether the server or its clients set the pace.
    double CpuSeconds() { return ThreadCpuSeconds(m_Thread); }

    // Runs the work while the server's thread waits, so that only the work changes the heap.
    template <class Work> void WhileHeld(Work&& work) {
        std::unique_lock lock(m_Mutex);
        const uint64_t hold = ++m_nHolds;
        asio::post(m_Io, [this, hold] {
            std::unique_lock held(m_Mutex);
            m_nHeld = hold;
            m_Changed.notify_all();
            m_Changed.wait(held, [this, hold] { return m_nReleased >= hold; });
        });
        m_Changed.wait(lock, [this, hold] { return m_nHeld == hold; });
        work();
        m_nReleased = hold;
        m_Changed.notify_all();
    }

private:
    sandbox::World m_World;
    sandbox::Trace m_Trace;
    sandbox::TeamServer m_TeamServer{m_World, m_Trace};
    asio::io_context m_Io;
    std::optional<net::TcpServer> m_Sockets;
    std::optional<net::WorldHub> m_Hub;
    std::thread m_Thread;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    // Holds asked for, taken by the server's thread and ended, counted so that one hold's wait
    // never takes the next one's word.
    uint64_t m_nHolds = 0;
    uint64_t m_nHeld = 0;
    uint64_t m_nReleased = 0;
};

// What a client must still hear in the round under way.
struct Quota {
    // Round fills these as 0 or 1, 1, 1 and 5, with 0 proposals for the leader, who makes the
    // proposal. Take counts them down.
    int proposals = 0;
    int results = 0;
    int leaders = 0;
    int locations = 0;
};

struct Client {
    // Clients are numbered team by team: index 7 has role 1008 and is member 2 of team 1.
    Client(asio::io_context& io, int i) : socket(io), index(i), role(Role(i)), team(i / kTeamSize) {}
    asio::ip::tcp::socket socket;
    int index;
    int32_t role;
    int team;
    // A pending read writes here, and its handler holds a reference to the client. The client must
    // therefore stay at one address until that handler has run, which is why Load keeps clients by
    // unique_ptr in its growing vector.
    std::array<uint8_t, 16 * 1024> buffer{};
    net::FrameDecoder decoder;
    bool welcomed = false;
    // The token last returned. Zero matches no ping, since Sync raises its token to 1 before the
    // first use.
    uint32_t pong = 0;
    size_t characters = 0;
    int invites = 0;
    int teamInfos = 0;
    uint32_t known = 0; // the team's members it was told of, a bit each
    Quota quota;
    // Set once a round, just before the location query goes out. All five answers are timed from
    // it.
    Clock::time_point located;
};

struct Team {
    // Zero until the first TeamInfo of the team arrives; every later one must carry the same id.
    int32_t id = 0;
    int leader = 0; // the member that leads, 0 to 4
    int next = 0;   // the member the leader hands on to this round
    uint8_t rule = 0;
    Clock::time_point proposed;
    // Each of the four voters overwrites this, so the result is timed from the last vote sent
    // rather than from the proposal.
    Clock::time_point lastVote;
    Clock::time_point handedOn;
};

// The clients, on the benchmark's thread: each reads all the time and reacts to what it is asked.
class Load {
public:
    // `characters` is how many Character frames the clients hear while they are seated.
    Load(int clients, size_t characters, size_t latencies)
        : m_nClients(clients), m_nCharacterFrames(characters),
          m_Teams(static_cast<size_t>(clients / kTeamSize)) {
        m_Latencies.reserve(latencies);
        // The reactor keeps a socket's state for reuse once it is closed: made now, before any
        // figure is taken, it is not counted as the server's.
        std::vector<asio::ip::tcp::socket> warm;
        for (int i = 0; i < clients; ++i) {
            warm.emplace_back(m_Io).open(asio::ip::tcp::v4());
        }
    }

    bool Connect(uint16_t port) {
        const asio::ip::tcp::endpoint server(asio::ip::address_v4::loopback(), port);
        for (int i = 0; i < m_nClients; ++i) {
            m_Clients.push_back(std::make_unique<Client>(m_Io, i));
            Client& c = *m_Clients.back();
            asio::error_code error;
            c.socket.connect(server, error);
            if (error) {
                return Fail(Name(i) + " cannot connect: " + error.message());
            }
            Read(c);
            Send(c, net::FrameKind::Hello,
                 net::Encode(net::Hello{net::kProtocolVersion, Name(i), "", false}));
        }
        // Once every client is welcomed every seat is taken, and a ping then comes back behind the
        // news of all the seats taken after the client's own.
        if (!RunUntil([this] { return std::ranges::all_of(m_Clients, [](auto& c) { return c->welcomed; }); },
                      "the welcomes") ||
            !Sync()) {
            return false;
        }
        if (m_nCharacters != m_nCharacterFrames) {
            return Fail("the clients heard " + std::to_string(m_nCharacters) + " characters, not " +
                        std::to_string(m_nCharacterFrames));
        }
        return true;
    }

    bool FormTeams() {
        for (int t = 0; t < Teams(); ++t) {
            for (int m = 1; m < kTeamSize; ++m) {
                SendRequest(Member(t, 0), Request(wire::kInvite).I32("target", Member(t, m).role).Bytes());
            }
        }
        constexpr uint32_t kWholeTeam = (1u << kTeamSize) - 1;
        if (!RunUntil(
                [this] {
                    return std::ranges::all_of(m_Clients, [](auto& c) { return c->known == kWholeTeam; });
                },
                "forming the teams") ||
            !Sync()) {
            return false;
        }
        if (m_nDelivered != static_cast<size_t>(Teams()) * kPerForming) {
            return Fail("forming the teams took " + std::to_string(m_nDelivered) + " messages, not " +
                        std::to_string(Teams() * kPerForming));
        }
        m_nDelivered = 0;
        return true;
    }

    // A round of the first `teams` teams.
    bool Round(int round, int teams) {
        m_nPending = 0;
        for (int t = 0; t < teams; ++t) {
            Team& team = TeamAt(t);
            team.rule = static_cast<uint8_t>(round % 3);
            team.next = (team.leader + 1) % kTeamSize;
            for (int m = 0; m < kTeamSize; ++m) {
                Member(t, m).quota = Quota{m == team.leader ? 0 : 1, 1, 1, kTeamSize};
            }
            m_nPending += kPerRound;
        }
        for (int t = 0; t < teams; ++t) {
            Team& team = TeamAt(t);
            team.proposed = Clock::now();
            SendRequest(Member(t, team.leader),
                        Request(wire::kLootRuleProposal).I32("team", team.id).U8("rule", team.rule).Bytes());
        }
        for (int i = 0; i < teams * kTeamSize; ++i) {
            Client& c = *m_Clients[static_cast<size_t>(i)];
            std::array<uint8_t, wire::LocationQuery::kSize> query{};
            for (size_t w = 0; w < 3; ++w) {
                query[2 * w] = static_cast<uint8_t>(wire::LocationQuery::kWords[w] & 0xFF);
                query[2 * w + 1] = static_cast<uint8_t>(wire::LocationQuery::kWords[w] >> 8);
            }
            for (int m = 0; m < kTeamSize; ++m) {
                const auto role = static_cast<uint32_t>(Member(c.team, m).role);
                for (size_t b = 0; b < 4; ++b) {
                    query[wire::LocationQuery::kIds + 4 * static_cast<size_t>(m) + b] =
                        static_cast<uint8_t>(role >> (8 * b));
                }
            }
            c.located = Clock::now();
            SendRequest(c, query);
        }
        if (!RunUntil([this] { return m_nPending == 0; }, "a round")) {
            m_Error +=
                "; round " + std::to_string(round) + " misses " + std::to_string(m_nPending) + " messages";
            return false;
        }
        for (int t = 0; t < teams; ++t) {
            TeamAt(t).leader = TeamAt(t).next;
        }
        return true;
    }

    // Every client pings and waits for its pong: whatever the server sent it before is in.
    bool Sync() {
        // A new token for each call keeps a pong from an earlier Sync from ending this wait.
        ++m_nToken;
        for (const auto& c : m_Clients) {
            Send(*c, net::FrameKind::Ping, net::EncodeToken(m_nToken));
        }
        return RunUntil(
            [this] {
                return std::ranges::all_of(m_Clients, [this](auto& c) { return c->pong == m_nToken; });
            },
            "the pongs");
    }

    // Closes every client and frees all it holds, the cancelled reads' handlers too.
    void Close() {
        for (const auto& c : m_Clients) {
            asio::error_code ignored;
            c->socket.close(ignored);
        }
        // Runs the handlers of the cancelled reads while their clients still exist, because each
        // handler refers to its client.
        m_Io.poll();
        // Assigning an empty vector gives back the array of pointers too; clear() would keep its
        // capacity and leave it in the heap count.
        m_Clients = std::vector<std::unique_ptr<Client>>();
    }

    const std::string& Error() const { return m_Error; }
    size_t Delivered() const { return m_nDelivered; }
    size_t Pending() const { return static_cast<size_t>(m_nPending); }
    std::vector<int64_t>& Latencies() { return m_Latencies; }

private:
    int Teams() const { return static_cast<int>(m_Teams.size()); }
    Team& TeamAt(int t) { return m_Teams[static_cast<size_t>(t)]; }

    // Member 2 of team 3 is client 3 * 5 + 2 = 17, whose role is 1018.
    Client& Member(int team, int member) {
        return *m_Clients[static_cast<size_t>(team * kTeamSize + member)];
    }

    // Keeps the first error, since later ones are often its consequences. It returns false so that
    // a caller can write return Fail(...), and the stored error ends the loop in RunUntil.
    bool Fail(const std::string& why) {
        if (m_Error.empty()) {
            m_Error = why;
        }
        return false;
    }

    template <class Done> bool RunUntil(Done&& done, const char* what) {
        const Clock::time_point last = Clock::now() + kLongestWait;
        while (m_Error.empty() && !done()) {
            if (Clock::now() > last) {
                Fail(std::string(what) + " did not complete in " + std::to_string(kLongestWait.count()) +
                     " s");
                return false;
            }
            if (m_Io.run_one_until(std::min(last, Clock::now() + kPatience)) == 0) {
                Fail(std::string(what) + ": nothing arrived for " + std::to_string(kPatience.count()) + " s");
                return false;
            }
        }
        return m_Error.empty();
    }

    // The frame is a temporary, which is enough because the write blocks until all of it is handed
    // over. An asynchronous write would need the bytes kept alive.
    void Send(Client& c, net::FrameKind kind, std::span<const uint8_t> payload) {
        asio::error_code error;
        asio::write(c.socket, asio::buffer(net::MakeFrame(kind, payload)), error);
        if (error) {
            Fail(Name(c.index) + " cannot send: " + error.message());
        }
    }

    void SendRequest(Client& c, std::span<const uint8_t> message) {
        Send(c, net::FrameKind::Request, message);
    }

    // Each client has one read outstanding, and the handler starts the next when it is done. That
    // keeps the loop supplied with work and the buffer free of a second writer.
    void Read(Client& c) {
        c.socket.async_read_some(asio::buffer(c.buffer),
                                 [this, &c](const asio::error_code& error, size_t bytes) {
                                     if (error) {
                                         // An aborted read is what Close causes, so it is no
                                         // failure. Any other error, the server closing the
                                         // connection included, fails the run.
                                         if (error != asio::error::operation_aborted) {
                                             Fail(Name(c.index) + " lost the server: " + error.message());
                                         }
                                         return;
                                     }
                                     // Taken once, before decoding: frames that came in one read
                                     // share an arrival time, and the handling of the first is not
                                     // added to the latency of the next.
                                     const Clock::time_point at = Clock::now();
                                     c.decoder.Feed({c.buffer.data(), bytes});
                                     // A read may bring several frames or only part of one, so the
                                     // decoder is drained each time and completes a split frame
                                     // with a later read.
                                     while (std::optional<net::Frame> frame = c.decoder.Next()) {
                                         OnFrame(c, *frame, at);
                                     }
                                     if (c.decoder.Failed()) {
                                         Fail(Name(c.index) + " got a broken stream: " + c.decoder.Error());
                                         return;
                                     }
                                     Read(c);
                                 });
    }

    void OnFrame(Client& c, const net::Frame& frame, Clock::time_point at) {
        switch (frame.kind) {
        case net::FrameKind::Welcome: {
            const std::optional<net::Welcome> welcome = net::ReadWelcome(frame.payload);
            if (!welcome || welcome->role != c.role || c.welcomed) {
                Fail(Name(c.index) + " got a wrong welcome");
            }
            c.welcomed = true;
            return;
        }
        case net::FrameKind::Character:
            if (!net::ReadCharacter(frame.payload)) {
                Fail(Name(c.index) + " got a character that cannot be read");
            }
            ++c.characters;
            ++m_nCharacters;
            return;
        case net::FrameKind::Pong:
            if (const std::optional<uint32_t> token = net::ReadToken(frame.payload)) {
                c.pong = *token;
            } else {
                Fail(Name(c.index) + " got a pong that cannot be read");
            }
            return;
        case net::FrameKind::TeamMessage:
            if (const std::optional<net::TeamMessage> message = net::ReadTeamMessage(frame.payload)) {
                OnTeamMessage(c, *message, at);
            } else {
                Fail(Name(c.index) + " got a team message that cannot be read");
            }
            return;
        case net::FrameKind::Action:
            if (const std::optional<net::ActionMessage> action = net::ReadAction(frame.payload)) {
                OnLocation(c, *action, at);
            } else {
                Fail(Name(c.index) + " got an action that cannot be read");
            }
            return;
        // No other kind belongs to this exchange, so one ends the run, with its payload added to
        // the error if it reads as text.
        default:
            Fail(Name(c.index) + " got frame kind " + std::to_string(static_cast<int>(frame.kind)) + ": " +
                 net::ReadText(frame.payload).value_or(""));
            return;
        }
    }

    void OnTeamMessage(Client& c, const net::TeamMessage& message, Clock::time_point at) {
        const wire::Message* layout =
            message.body.empty() ? nullptr : wire::Find(wire::Dir::In, message.body[0]);
        const std::string_view line = message.line;
        if (layout == nullptr || !wire::Fits(*layout, message.body) || !line.starts_with("recv ") ||
            !line.substr(5).starts_with(layout->name)) {
            Fail(Name(c.index) + " got a team message that does not read as its line: " + message.line);
            return;
        }
        ++m_nDelivered;
        const wire::Reader body(message.body);
        Team& team = TeamAt(c.team);
        const Client& leader = Member(c.team, team.leader);
        switch (layout->subType) {
        case wire::kInvite:
            if (body.I32(InOffset(wire::kInvite, "from")) != leader.role || &leader == &c ||
                c.invites++ != 0) {
                break;
            }
            SendRequest(c, Request(wire::kInviteAnswer)
                               .I32("inviter", leader.role)
                               .Object("obj", static_cast<uint32_t>(leader.role), 0)
                               .Name("name", Name(leader.index))
                               .I32("online", 1)
                               .U8("accept", 1)
                               .Bytes());
            return;
        case wire::kTeamInfo: {
            const int32_t id = body.I32(InOffset(wire::kTeamInfo, "team"));
            if (c.teamInfos++ != 0 || body.I32(InOffset(wire::kTeamInfo, "leader")) != leader.role ||
                (team.id != 0 && team.id != id)) {
                break;
            }
            team.id = id;
            const size_t members = body.U8(InOffset(wire::kTeamInfo, "count"));
            for (size_t m = 0; m < members; ++m) {
                Know(c, body.I32(InOffset(wire::kTeamInfo, "members") + m * wire::MemberRecord::kSize));
            }
            return;
        }
        case wire::kMemberJoined:
            Know(c, body.I32(InOffset(wire::kMemberJoined, "member") + wire::MemberRecord::kRole));
            return;
        case wire::kLootRuleProposal:
            if (!Take(c.quota.proposals) || body.I32(InOffset(wire::kLootRuleProposal, "team")) != team.id ||
                body.U8(InOffset(wire::kLootRuleProposal, "rule")) != team.rule) {
                break;
            }
            Took(at, team.proposed);
            team.lastVote = Clock::now();
            SendRequest(c, Request(wire::kLootRuleVote)
                               .I32("team", team.id)
                               .I32("role", c.role)
                               .U8("rule", team.rule)
                               .U8("agree", 1)
                               .Bytes());
            return;
        case wire::kLootRuleResult:
            if (!Take(c.quota.results) || body.U8(InOffset(wire::kLootRuleResult, "rule")) != team.rule ||
                body.U8(InOffset(wire::kLootRuleResult, "ok")) != 1) {
                break;
            }
            Took(at, team.lastVote);
            if (&leader == &c) {
                team.handedOn = Clock::now();
                SendRequest(c, Request(wire::kChangeLeader)
                                   .I32("team", team.id)
                                   .I32("target", Member(c.team, team.next).role)
                                   .Bytes());
            }
            return;
        case wire::kLeaderChanged:
            if (!Take(c.quota.leaders) ||
                body.I32(InOffset(wire::kLeaderChanged, "role")) != Member(c.team, team.next).role) {
                break;
            }
            Took(at, team.handedOn);
            return;
        default:
            break;
        }
        Fail(Name(c.index) + " did not expect: " + message.line);
    }

    void OnLocation(Client& c, const net::ActionMessage& action, Clock::time_point at) {
        using A = wire::LocationAnswer;
        const wire::Reader data(action.data);
        // The role becomes a place in the client's own team: for team 1, whose first role is 1006,
        // role 1008 gives 2. Roles of other teams fall outside 0 to 4 and are refused.
        const int32_t member = data.I32(A::kRole) - Member(c.team, 0).role;
        if (action.code != A::kAction || action.channel != A::kChannel || action.data.size() != A::kSize ||
            member < 0 || member >= kTeamSize || !Take(c.quota.locations)) {
            Fail(Name(c.index) + " did not expect: " + action.line);
            return;
        }
        ++m_nDelivered;
        Took(at, c.located);
    }

    // Sets the member's bit, for instance 1 << 2 = 4 for member 2, and fails if it is set already.
    // Each client must therefore be told of each member once, itself included, or its mask never
    // reaches 31.
    void Know(Client& c, int32_t role) {
        const int32_t member = role - Member(c.team, 0).role;
        if (member < 0 || member >= kTeamSize || (c.known & (1u << member)) != 0) {
            Fail(Name(c.index) + " was told of " + std::to_string(role) + " as a new member");
            return;
        }
        c.known |= 1u << member;
    }

    // One message of what the client must hear this round; false when it had none left to hear.
    bool Take(int& quota) {
        if (quota == 0) {
            return false;
        }
        // Both counts fall together: the quota catches a surplus for one client, and the total
        // tells Round when everything is in.
        --quota;
        --m_nPending;
        return true;
    }

    void Took(Clock::time_point at, Clock::time_point sent) {
        m_Latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(at - sent).count());
    }

    asio::io_context m_Io;
    std::vector<std::unique_ptr<Client>> m_Clients;
    int m_nClients;
    size_t m_nCharacterFrames;
    std::vector<Team> m_Teams;
    std::vector<int64_t> m_Latencies;
    std::string m_Error;
    size_t m_nCharacters = 0;
    size_t m_nDelivered = 0;
    int64_t m_nPending = 0;
    uint32_t m_nToken = 0;
};

// The samples must be sorted in ascending order, and there must be at least one, since size() - 1
// wraps around at zero. The position is rounded down: with 156,000 samples the 0.99 fraction gives
// index 154,439.
double PercentileUs(std::vector<int64_t>& sorted, double fraction) {
    const auto at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return static_cast<double>(sorted[at]) / 1000.0;
}

// Raises the soft limit on open descriptors to the hard one; false, saying why, when even that
// holds fewer than `needed`.
bool EnoughDescriptors(size_t needed, std::string& why) {
#if defined(__linux__)
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) {
        why = "cannot read the limit on open files";
        return false;
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0 || getrlimit(RLIMIT_NOFILE, &limit) != 0) {
            why = "cannot raise the limit on open files to its hard limit";
            return false;
        }
    }
    if (limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur < needed) {
        why = "needs " + std::to_string(needed) + " open files, and the hard limit is " +
              std::to_string(limit.rlim_cur) + " (ulimit -Hn)";
        return false;
    }
#else
    static_cast<void>(needed);
    static_cast<void>(why);
#endif
    return true;
}

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// One row: `clients` clients of the server and as many of the floor, `activeTeams` of their teams
// playing each round, a round of the server's and then one of the floor's per iteration. The
// row's time is the server's rounds alone.
void TeamServerLoad(benchmark::State& state, int clients, int activeTeams) {
    // The clients' sockets and the servers' own, of the server and of the floor at once.
    if (std::string why; !EnoughDescriptors(4 * static_cast<size_t>(clients) + 64, why)) {
        state.SkipWithError(why.c_str());
        return;
    }
    const size_t latencies =
        static_cast<size_t>(state.max_iterations) * static_cast<size_t>(activeTeams) * kPerRound;

    PlainRouter router(Names(clients), kFirstRole, kTeamSize);
    router.Start();
    Load floor(clients, 0, latencies);
    if (!floor.Connect(router.Port()) || !floor.FormTeams()) {
        state.SkipWithError(("the floor: " + floor.Error()).c_str());
        return;
    }

    Server server;
    if (const std::optional<std::string> error = server.Start(clients)) {
        state.SkipWithError(error->c_str());
        return;
    }
    Load load(clients, CharacterFrames(clients), latencies);
    const int64_t beforeClients = test::LiveHeapBytes();
    const Clock::time_point seating = Clock::now();
    if (!load.Connect(server.Port())) {
        state.SkipWithError(load.Error().c_str());
        return;
    }
    const double seatingSeconds = Seconds(seating);
    if (!load.FormTeams()) {
        state.SkipWithError(load.Error().c_str());
        return;
    }

    int round = 0;
    double serverSeconds = 0;
    double floorSeconds = 0;
    double serverCpu = 0;
    double routerCpu = 0;
    for (auto _ : state) {
        const double cpu = server.CpuSeconds();
        const Clock::time_point start = Clock::now();
        const bool played = load.Round(round, activeTeams);
        const double seconds = Seconds(start);
        serverCpu += server.CpuSeconds() - cpu;
        serverSeconds += seconds;
        state.SetIterationTime(seconds);
        if (!played) {
            break;
        }
        const double floorCpu = router.CpuSeconds();
        const Clock::time_point floorStart = Clock::now();
        if (!floor.Round(round, activeTeams)) {
            break;
        }
        floorSeconds += Seconds(floorStart);
        routerCpu += router.CpuSeconds() - floorCpu;
        ++round;
    }
    state.counters["lost"] = static_cast<double>(load.Pending() + floor.Pending());
    if (!load.Error().empty() || !load.Sync()) {
        state.SkipWithError(load.Error().c_str());
        return;
    }
    if (!floor.Error().empty() || !floor.Sync()) {
        state.SkipWithError(("the floor: " + floor.Error()).c_str());
        return;
    }

    // The floor's clients and router are idle now, and the server's thread waits while the heap
    // is read: what changes is the server's clients, closed in between.
    int64_t held = 0;
    int64_t clientBytes = 0;
    server.WhileHeld([&] {
        held = test::LiveHeapBytes();
        load.Close();
        clientBytes = held - test::LiveHeapBytes();
    });
    const int64_t seatedBytes = held - beforeClients - clientBytes;
    // What the server still holds once it has seen every client go.
    size_t connections = server.Connections();
    const Clock::time_point leaving = Clock::now() + kLongestWait;
    for (Clock::time_point progress = Clock::now(); connections != 0;) {
        if (Clock::now() > leaving || Clock::now() > progress + kPatience) {
            state.SkipWithError(("the server still counts " + std::to_string(connections) +
                                 " connections after its clients closed them")
                                    .c_str());
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const size_t now = server.Connections();
        if (now != connections) {
            progress = Clock::now();
            connections = now;
        }
    }
    int64_t leftBytes = 0;
    server.WhileHeld([&] { leftBytes = test::LiveHeapBytes() - beforeClients; });

    std::vector<int64_t>& serverLatencies = load.Latencies();
    std::vector<int64_t>& floorLatencies = floor.Latencies();
    std::ranges::sort(serverLatencies);
    std::ranges::sort(floorLatencies);
    const double perSecond = static_cast<double>(load.Delivered()) / serverSeconds;
    const double floorPerSecond = static_cast<double>(floor.Delivered()) / floorSeconds;
    state.counters["msgs_per_s"] = perSecond;
    state.counters["floor_msgs_per_s"] = floorPerSecond;
    state.counters["vs_floor"] = perSecond / floorPerSecond;
    state.counters["p50_us"] = PercentileUs(serverLatencies, 0.50);
    state.counters["p99_us"] = PercentileUs(serverLatencies, 0.99);
    state.counters["floor_p50_us"] = PercentileUs(floorLatencies, 0.50);
    state.counters["floor_p99_us"] = PercentileUs(floorLatencies, 0.99);
    state.counters["seat_s"] = seatingSeconds;
    state.counters["server_bytes"] = static_cast<double>(seatedBytes);
    state.counters["bytes_per_client"] = static_cast<double>(seatedBytes) / clients;
    state.counters["left_bytes_per_client"] = static_cast<double>(leftBytes) / clients;
    state.counters["server_cpu"] = serverCpu / serverSeconds;
    state.counters["floor_cpu"] = routerCpu / floorSeconds;
}

const bool kRegistered = [] {
    // Every team playing at 200, 1,000 and 2,000 clients, in about as many messages a row; and one
    // team alone among 200 clients, for the latency without the others' traffic.
    struct Row {
        const char* name;
        int clients;
        int activeTeams;
        int rounds;
    };
    for (const Row row :
         {Row{"TeamServer/Load/200", 200, 40, 100}, Row{"TeamServer/Load/1000", 1000, 200, 40},
          Row{"TeamServer/Load/2000", 2000, 400, 20}, Row{"TeamServer/Load/200/OneTeam", 200, 1, 100}}) {
        benchmark::internal::Benchmark* registered = Register(row.name, [row](benchmark::State& state) {
            TeamServerLoad(state, row.clients, row.activeTeams);
        });
        // TAVREL_BENCH_ITERATIONS, which Register reads, sets every row's rounds.
        if (std::getenv("TAVREL_BENCH_ITERATIONS") == nullptr) {
            registered->Iterations(row.rounds);
        }
        registered->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    return true;
}();

} // namespace
} // namespace bench

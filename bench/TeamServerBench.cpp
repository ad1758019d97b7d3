// The team server under load: the server as tavrel-server runs it, on a thread of its own, and 200
// bare protocol clients on loopback, driven from the benchmark's thread, in 40 teams of five. Each
// iteration is one round in which every team votes on a loot rule, hands its leadership on and
// asks where its members are. Every answer a client must get is counted off, so a lost, extra or
// unreadable one fails the run, and every wait gives up after kPatience.

#include "Register.h"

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

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <pthread.h>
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

constexpr int kClients = 200;
constexpr int kTeamSize = 5;
constexpr int kTeams = kClients / kTeamSize;
constexpr int32_t kFirstRole = 1001;
constexpr int kRounds = 100;
constexpr auto kPatience = std::chrono::seconds(10);
// Each team's messages of a round: the proposal to the four voters, the result and the new leader
// to all five, and every member's location query answered once for each of the five.
constexpr int kPerRound = (kTeamSize - 1) + kTeamSize + kTeamSize + kTeamSize * kTeamSize;
// Forming a team of five by four accepted invitations: the four invitations, TeamInfo to both of
// the first two, then to each newcomer TeamInfo and to each member already in MemberJoined.
constexpr int kPerForming = 18;
// Each client hears the world (every character, its own first), then each character seated after.
constexpr size_t kCharacterFrames = size_t{kClients} * kClients + size_t{kClients} * (kClients - 1) / 2;

int32_t Role(int index) {
    return kFirstRole + index;
}

std::string Name(int index) {
    char name[16];
    std::snprintf(name, sizeof name, "p%04d", index + 1);
    return name;
}

std::string WorldText() {
    std::string text;
    for (int i = 0; i < kClients; ++i) {
        const std::string role = std::to_string(Role(i));
        text += "char role=" + role + " name=" + Name(i) + " obj=" + role + ":0\n";
    }
    return text;
}

size_t InOffset(wire::SubType type, std::string_view key) {
    return wire::Get(wire::Dir::In, type).At(key).nOffset;
}

// A team request as the module sends it: the type word, then the body laid out by the sandbox's
// table of the wire.
class Request {
public:
    explicit Request(wire::SubType type)
        : m_Layout(wire::Get(wire::Dir::Out, type)), m_Bytes(2 + m_Layout.length.nBytes) {
        m_Bytes[0] = wire::kTeamMessageType & 0xFF;
        m_Bytes[1] = wire::kTeamMessageType >> 8;
        m_Bytes[2] = type;
    }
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
    Request& Name(std::string_view key, std::string_view gbk) {
        std::copy(gbk.begin(), gbk.end(),
                  m_Bytes.begin() + static_cast<ptrdiff_t>(2 + m_Layout.At(key).nOffset));
        return *this;
    }
    const std::vector<uint8_t>& Bytes() const { return m_Bytes; }

private:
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

    std::optional<std::string> Start() {
        std::ostringstream errors;
        if (!sandbox::LoadWorldFile(WorldText(), "bench world", m_World, m_TeamServer, errors)) {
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
    // The CPU time the server's thread has used: whether the server or its clients set the pace.
    double CpuSeconds() {
        clockid_t clock{};
        timespec now{};
        if (pthread_getcpuclockid(m_Thread.native_handle(), &clock) != 0 || clock_gettime(clock, &now) != 0) {
            return 0;
        }
        return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
    }

    // Runs the work while the server's thread waits, so that only the work changes the heap.
    template <class Work> void WhileHeld(Work&& work) {
        std::unique_lock lock(m_Mutex);
        m_bHeld = true;
        m_bReleased = false;
        asio::post(m_Io, [this] {
            std::unique_lock held(m_Mutex);
            m_bHeld = false;
            m_Changed.notify_all();
            m_Changed.wait(held, [this] { return m_bReleased; });
        });
        m_Changed.wait(lock, [this] { return !m_bHeld; });
        work();
        m_bReleased = true;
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
    bool m_bHeld = false;
    bool m_bReleased = false;
};

// What a client must still hear in the round under way.
struct Quota {
    int proposals = 0;
    int results = 0;
    int leaders = 0;
    int locations = 0;
};

struct Client {
    Client(asio::io_context& io, int i) : socket(io), index(i), role(Role(i)), team(i / kTeamSize) {}
    asio::ip::tcp::socket socket;
    int index;
    int32_t role;
    int team;
    std::array<uint8_t, 16 * 1024> buffer{};
    net::FrameDecoder decoder;
    bool welcomed = false;
    uint32_t pong = 0;
    size_t characters = 0;
    int invites = 0;
    int teamInfos = 0;
    uint32_t known = 0; // the team's members it was told of, a bit each
    Quota quota;
    Clock::time_point located;
};

struct Team {
    int32_t id = 0;
    int leader = 0; // the member that leads, 0 to 4
    int next = 0;   // the member the leader hands on to this round
    uint8_t rule = 0;
    Clock::time_point proposed;
    Clock::time_point lastVote;
    Clock::time_point handedOn;
};

// The clients, on the benchmark's thread: each reads all the time and reacts to what it is asked.
class Load {
public:
    Load(asio::io_context& io, size_t latencies) : m_Io(io) { m_Latencies.reserve(latencies); }

    bool Connect(uint16_t port) {
        const asio::ip::tcp::endpoint server(asio::ip::address_v4::loopback(), port);
        for (int i = 0; i < kClients; ++i) {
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
        if (m_nCharacters != kCharacterFrames) {
            return Fail("the clients heard " + std::to_string(m_nCharacters) + " characters, not " +
                        std::to_string(kCharacterFrames));
        }
        return true;
    }

    bool FormTeams() {
        for (int t = 0; t < kTeams; ++t) {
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
        if (m_nDelivered != size_t{kTeams} * kPerForming) {
            return Fail("forming the teams took " + std::to_string(m_nDelivered) + " messages, not " +
                        std::to_string(kTeams * kPerForming));
        }
        m_nDelivered = 0;
        return true;
    }

    // A round of the first `teams` teams.
    bool Round(int round, int teams) {
        m_nPending = 0;
        for (int t = 0; t < teams; ++t) {
            Team& team = m_Teams[t];
            team.rule = static_cast<uint8_t>(round % 3);
            team.next = (team.leader + 1) % kTeamSize;
            for (int m = 0; m < kTeamSize; ++m) {
                Member(t, m).quota = Quota{m == team.leader ? 0 : 1, 1, 1, kTeamSize};
            }
            m_nPending += kPerRound;
        }
        for (int t = 0; t < teams; ++t) {
            Team& team = m_Teams[t];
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
            m_Teams[t].leader = m_Teams[t].next;
        }
        return true;
    }

    // Every client pings and waits for its pong: whatever the server sent it before is in.
    bool Sync() {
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
        m_Io.poll();
        m_Clients = std::vector<std::unique_ptr<Client>>();
    }

    const std::string& Error() const { return m_Error; }
    size_t Delivered() const { return m_nDelivered; }
    size_t Pending() const { return static_cast<size_t>(m_nPending); }
    std::vector<int64_t>& Latencies() { return m_Latencies; }

private:
    Client& Member(int team, int member) {
        return *m_Clients[static_cast<size_t>(team * kTeamSize + member)];
    }

    bool Fail(const std::string& why) {
        if (m_Error.empty()) {
            m_Error = why;
        }
        return false;
    }

    template <class Done> bool RunUntil(Done&& done, const char* what) {
        const Clock::time_point deadline = Clock::now() + kPatience;
        while (m_Error.empty() && !done()) {
            if (m_Io.run_one_until(deadline) == 0) {
                Fail(std::string(what) + " did not complete in " + std::to_string(kPatience.count()) + " s");
                return false;
            }
        }
        return m_Error.empty();
    }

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

    void Read(Client& c) {
        c.socket.async_read_some(asio::buffer(c.buffer),
                                 [this, &c](const asio::error_code& error, size_t bytes) {
                                     if (error) {
                                         if (error != asio::error::operation_aborted) {
                                             Fail(Name(c.index) + " lost the server: " + error.message());
                                         }
                                         return;
                                     }
                                     const Clock::time_point at = Clock::now();
                                     c.decoder.Feed({c.buffer.data(), bytes});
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
        Team& team = m_Teams[c.team];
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
        const int32_t member = data.I32(A::kRole) - Member(c.team, 0).role;
        if (action.code != A::kAction || action.channel != A::kChannel || action.data.size() != A::kSize ||
            member < 0 || member >= kTeamSize || !Take(c.quota.locations)) {
            Fail(Name(c.index) + " did not expect: " + action.line);
            return;
        }
        ++m_nDelivered;
        Took(at, c.located);
    }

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
        --quota;
        --m_nPending;
        return true;
    }

    void Took(Clock::time_point at, Clock::time_point sent) {
        m_Latencies.push_back(std::chrono::duration_cast<std::chrono::nanoseconds>(at - sent).count());
    }

    asio::io_context& m_Io;
    std::vector<std::unique_ptr<Client>> m_Clients;
    std::array<Team, kTeams> m_Teams{};
    std::vector<int64_t> m_Latencies;
    std::string m_Error;
    size_t m_nCharacters = 0;
    size_t m_nDelivered = 0;
    int64_t m_nPending = 0;
    uint32_t m_nToken = 0;
};

double PercentileUs(std::vector<int64_t>& sorted, double fraction) {
    const auto at = static_cast<size_t>(fraction * static_cast<double>(sorted.size() - 1));
    return static_cast<double>(sorted[at]) / 1000.0;
}

void TeamServerLoad(benchmark::State& state) {
    Server server;
    if (const std::optional<std::string> error = server.Start()) {
        state.SkipWithError(error->c_str());
        return;
    }
    asio::io_context io;
    {
        // The reactor keeps a socket's state for reuse once it is closed: made here, it is not
        // counted as the server's.
        std::vector<asio::ip::tcp::socket> warm;
        for (int i = 0; i < kClients; ++i) {
            warm.emplace_back(io).open(asio::ip::tcp::v4());
        }
    }
    const auto teams = static_cast<int>(state.range(0));
    Load load(io, static_cast<size_t>(state.max_iterations) * static_cast<size_t>(teams) * kPerRound);
    const int64_t beforeClients = test::LiveHeapBytes();
    if (!load.Connect(server.Port()) || !load.FormTeams()) {
        state.SkipWithError(load.Error().c_str());
        return;
    }

    int round = 0;
    const double cpuBefore = server.CpuSeconds();
    const Clock::time_point start = Clock::now();
    for (auto _ : state) {
        if (!load.Round(round++, teams)) {
            break;
        }
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    const double serverCpu = server.CpuSeconds() - cpuBefore;
    state.counters["lost"] = static_cast<double>(load.Pending());
    if (!load.Error().empty() || !load.Sync()) {
        state.SkipWithError(load.Error().c_str());
        return;
    }

    int64_t held = 0;
    int64_t clientBytes = 0;
    server.WhileHeld([&] {
        held = test::LiveHeapBytes();
        load.Close();
        clientBytes = held - test::LiveHeapBytes();
    });
    const int64_t serverBytes = held - beforeClients - clientBytes;

    std::vector<int64_t>& latencies = load.Latencies();
    std::ranges::sort(latencies);
    state.counters["msgs_per_s"] = static_cast<double>(load.Delivered()) / seconds;
    state.counters["p50_us"] = PercentileUs(latencies, 0.50);
    state.counters["p99_us"] = PercentileUs(latencies, 0.99);
    state.counters["server_bytes"] = static_cast<double>(serverBytes);
    state.counters["bytes_per_client"] = static_cast<double>(serverBytes) / kClients;
    state.counters["server_cpu"] = serverCpu / seconds;
}

const bool kRegistered = [] {
    // All 40 teams at once; one team alone, for the latency without the others' traffic.
    RegisterRanged("TeamServer/Load", TeamServerLoad)
        ->Arg(kTeams)
        ->Arg(1)
        ->Iterations(kRounds)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    return true;
}();

} // namespace
} // namespace bench

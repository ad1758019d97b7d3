// The team server's side of the wire (sandbox::net::WorldHub) with three clients that come, send
// and go in any order, over a small world: 1001 to 1006, 1004 refusing, 1005 and 1006 in team 700
// with a recruit entry, on a clock that each operation takes on by 10 ms, with small budgets. What the socket
// layer would do is done here: every connection id is fresh, and a connection the hub closes is disconnected
// once the hub's call has returned.
//
// An input is records to its end. A record's first byte: bits 0-6 give the place (modulo 3) and,
// divided by 3, the operation (modulo 8); bit 7 cuts the bytes of the operation in two halves that
// arrive one after the other. Then, by operation:
//   0 connect     a new connection in that place, unless one is there
//   1 disconnect  the client goes
//   2 bytes       u8 n, n bytes as they are
//   3 frame       u8 kind, u8 n, n payload bytes, behind the right length word
//   4 hello       u8 who (modulo 8: 1001 to 1006, a name nobody has, u8 n and n name bytes),
//                 u8 flags (bit 0 coming back, bit 1 another version, bit 2 a key)
//   5 request     u8 message (modulo the module's requests and the location query), then its
//                 fields in the layout's order: a role is u8 (modulo 8: 1001 to 1006, the sender,
//                 an i32), a team is u8 (modulo 4: the sender's, the team of 1001 + (u8 / 4) modulo
//                 6, 700, an i32), a name is u8 (modulo 8: that of 1001 to 1006, the sender's,
//                 u8 n and n bytes), a byte is itself, any other integer an i32 but heads and
//                 object ids (0) and the online word (1), which take no input; a recruit entry has
//                 u8 count (modulo 4) conditions of u8 profession, u8 lowest and u8 highest level;
//                 the location query u8 count (modulo 6) roles
//   6 character   u8 flags, u8 value: the seated character's own state (1001's before a hello),
//                 with bit 0 its online state flipped, bit 1 its object id the value, bit 2 the
//                 role of 1001 + value modulo 6, bit 3 that one's name, bit 4 its level the value,
//                 bit 5 its last byte cut off
//   7 ping        u32 token
// After every operation, and after everyone has gone at the end, the target checks what must
// always hold: every frame the hub sent is a whole frame a client can read, in the order the
// client expects; no frame reaches a connection that is gone; the seats are the greeted
// connections; every team has two to five members, its leader among them, none in two teams; a
// hold always changes the connection's state; a character's name is never what a client sent.

#include "sandbox/host/SandboxHost.h"
#include "sandbox/net/CharacterRecord.h"
#include "sandbox/net/Frame.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/wire/Schema.h"
#include "support/Depth.h"
#include "support/FuzzInput.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <ostream>
#include <span>
#include <sstream>
#include <streambuf>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace net = sandbox::net;
namespace wire = sandbox::wire;
using ConnectionId = net::WorldHub::ConnectionId;

constexpr std::string_view kWorld = "char role=1001 name=林风 obj=11:0 hp=100/100\n"
                                    "char role=1002 name=白雪 obj=12:0\n"
                                    "char role=1003 name=石头 obj=13:0\n"
                                    "char role=1004 name=小明 answer=refuse\n"
                                    "char role=1005 name=阿强 obj=15:0\n"
                                    "char role=1006 name=阿花\n"
                                    "team id=700 leader=1005 members=1005,1006\n"
                                    "recruit team=700 name=好队伍 cond=1:10-60\n";
constexpr int32_t kFirstRole = 1001;
constexpr int32_t kRoles = 6;
constexpr int32_t kKeptTeam = 700;
constexpr size_t kPlaces = 3;

enum class Op : uint8_t { Connect, Disconnect, Bytes, Frame, Hello, Request, Character, Ping, Count };

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "team-server: %s\n", what);
    __builtin_trap();
}

void Check(bool holds, const char* what) {
    if (!holds) {
        Fail(what);
    }
}

// How deep the inputs went: each flag says that an input got there at least once.
struct Depth {
    bool formed = false; // a character came into a team it was not in before the operation
    bool asked = false;  // an invitation, application or loot-rule proposal reached a seated client
    bool voted = false;  // a loot-rule result reached a seated client
    bool seated = false; // a client was welcomed
    bool gone = false;   // a seated member of a team went
};

void Count(const Depth& d) {
    fuzz::CountInput({{"formed", d.formed},
                      {"asked", d.asked},
                      {"voted", d.voted},
                      {"seated", d.seated},
                      {"gone", d.gone}});
}

class NullBuffer : public std::streambuf {
protected:
    int overflow(int c) override { return c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// One client as it sees the wire: what it sent (for the pings it waits to hear back) and what it
// was sent.
struct Link {
    ConnectionId id = 0;
    bool live = false;   // connected and not yet disconnected
    bool closed = false; // the hub closed it; the disconnection follows
    bool refused = false;
    bool welcomed = false;
    bool ownFirst = false; // the next frame must be the client's own character
    bool held = false;     // the hub reads nothing more of it for now
    int32_t role = 0;
    net::FrameDecoder fromClient;
    net::FrameDecoder toClient;
    std::deque<uint32_t> pings;
};

class Wire final : public net::WorldHub::IOutput {
public:
    Wire(sandbox::World& world, Depth& depth) : m_World(world), m_Depth(depth) {}

    std::array<Link, kPlaces> links;

    Link* Find(ConnectionId id) {
        for (Link& link : links) {
            if (link.live && link.id == id) {
                return &link;
            }
        }
        return nullptr;
    }

    void Send(ConnectionId id, std::vector<uint8_t> frame) override {
        Link* link = Find(id);
        Check(link != nullptr, "a frame to a connection that is gone");
        link->toClient.Feed(frame);
        const std::optional<net::Frame> decoded = link->toClient.Next();
        Check(decoded.has_value() && link->toClient.Pending() == 0, "a send that is not one whole frame");
        OnFrame(*link, *decoded);
    }

    void Close(ConnectionId id) override {
        Link* link = Find(id);
        Check(link != nullptr, "a close of a connection that is gone");
        link->closed = true;
    }

    void Hold(ConnectionId id, bool held) override {
        Link* link = Find(id);
        Check(link != nullptr, "a hold of a connection that is gone");
        Check(link->held != held, "a hold that changes nothing");
        link->held = held;
    }

private:
    void OnFrame(Link& link, const net::Frame& f) {
        Check(!link.refused, "a frame after the refusal");
        if (!link.welcomed) {
            Check(f.kind == net::FrameKind::Welcome || f.kind == net::FrameKind::Refused,
                  "a frame before the welcome");
        }
        if (link.ownFirst) {
            Check(f.kind == net::FrameKind::Character, "no own character after the welcome");
        }
        switch (f.kind) {
        case net::FrameKind::Welcome: {
            const std::optional<net::Welcome> welcome = net::ReadWelcome(f.payload);
            Check(welcome && welcome->version == net::kProtocolVersion, "a welcome that cannot be read");
            Check(!link.welcomed, "a second welcome");
            Check(m_World.Find(welcome->role) != nullptr, "a welcome to no character");
            for (const Link& other : links) {
                Check(&other == &link || !other.live || !other.welcomed || other.role != welcome->role,
                      "two connections seated on one character");
            }
            link.welcomed = true;
            link.ownFirst = true;
            link.role = welcome->role;
            m_Depth.seated = true;
            return;
        }
        case net::FrameKind::Refused:
            Check(net::ReadText(f.payload).has_value(), "a refusal that cannot be read");
            link.refused = true;
            return;
        case net::FrameKind::TeamMessage: {
            const std::optional<net::TeamMessage> message = net::ReadTeamMessage(f.payload);
            Check(message.has_value(), "a team message that cannot be read");
            const wire::Message* layout = wire::Find(wire::Dir::In, message->body[0]);
            Check(layout != nullptr && wire::Fits(*layout, message->body), "a team message off its layout");
            const uint8_t sub = message->body[0];
            m_Depth.asked |= sub == wire::kInvite || sub == wire::kApply || sub == wire::kLootRuleProposal ||
                             sub == wire::kRecruitApply;
            m_Depth.voted |= sub == wire::kLootRuleResult;
            return;
        }
        case net::FrameKind::Action: {
            const std::optional<net::ActionMessage> action = net::ReadAction(f.payload);
            Check(action.has_value(), "an action that cannot be read");
            Check(action->code == wire::LocationAnswer::kAction &&
                      action->channel == wire::LocationAnswer::kChannel &&
                      action->data.size() == wire::LocationAnswer::kSize,
                  "an action that is not the location answer");
            return;
        }
        case net::FrameKind::Character: {
            const std::optional<net::CharacterRecord> record = net::ReadCharacter(f.payload);
            Check(record.has_value() && m_World.Find(record->state.m_nRoleId) != nullptr,
                  "a character that cannot be read");
            Check(!link.ownFirst || record->state.m_nRoleId == link.role,
                  "the first character is not the client's own");
            link.ownFirst = false;
            return;
        }
        case net::FrameKind::Pong: {
            const std::optional<uint32_t> token = net::ReadToken(f.payload);
            Check(token.has_value(), "a pong that cannot be read");
            Check(!link.pings.empty() && link.pings.front() == *token, "a pong for no ping, or out of order");
            link.pings.pop_front();
            return;
        }
        default:
            Fail("a frame only clients send");
        }
    }

    sandbox::World& m_World;
    Depth& m_Depth;
};

class Run {
public:
    Run(const uint8_t* data, size_t size)
        : m_In(data, size), m_Trace(&m_Null), m_Host(TAVREL_TEST_DATA_DIR),
          m_Live(m_Host, nullptr, "no module", m_Trace, ""), m_Wire(m_Host.GetWorld(), m_Depth) {
        std::ostringstream errors;
        if (m_Live.Play(kWorld, "world", errors) != sandbox::kScenarioPassed) {
            std::fprintf(stderr, "team-server: the world does not play: %s", errors.str().c_str());
            std::abort();
        }
        // Small budgets, so that inputs reach the holds, the coalesced shares, the counted lines,
        // the hello deadline and the turned-away connections.
        net::HubLimits limits;
        limits.helloWithin = std::chrono::milliseconds(200);
        limits.maxWaiting = 2;
        limits.framesPerSecond = 100;
        limits.frameBurst = 4;
        limits.sharesPerSecond = 50;
        limits.shareBurst = 2;
        limits.linesPerSecond = 100;
        limits.lineBurst = 3;
        limits.summaryEvery = std::chrono::milliseconds(50);
        for (int32_t i = 0; i < kRoles; ++i) {
            m_Names[i] = NameOf(kFirstRole + i);
        }
        m_pHub.emplace(m_Host.GetWorld(), m_Live.Server(), m_Host.GetTrace(), m_Wire, "", limits,
                       [this] { return m_Now; });
    }

    void Play() {
        while (!m_In.Empty()) {
            const uint8_t head = m_In.U8();
            const size_t place = (head & 0x7F) % kPlaces;
            const auto op = static_cast<Op>((head & 0x7F) / kPlaces % static_cast<uint8_t>(Op::Count));
            const std::array<sandbox::ServerTeam*, kRoles> before = TeamsNow();
            Do(m_Wire.links[place], op, (head & 0x80) != 0);
            Settle();
            // Each operation takes the clock on by 10 ms.
            m_Now += std::chrono::milliseconds(10);
            m_pHub->Tick();
            Settle();
            const std::array<sandbox::ServerTeam*, kRoles> after = TeamsNow();
            for (int32_t i = 0; i < kRoles; ++i) {
                m_Depth.formed |=
                    after[i] != nullptr && (before[i] == nullptr || before[i]->nId != after[i]->nId);
            }
        }
        for (Link& link : m_Wire.links) {
            Disconnect(link);
        }
        Settle();
        Count(m_Depth);
    }

private:
    void Do(Link& link, Op op, bool split) {
        switch (op) {
        case Op::Connect:
            if (!link.live) {
                link = Link{};
                link.id = ++m_nNextId;
                link.live = true;
                m_pHub->OnConnected(link.id);
            }
            return;
        case Op::Disconnect:
            Disconnect(link);
            return;
        case Op::Bytes:
            Deliver(link, m_In.Bytes(m_In.U8()), split);
            return;
        case Op::Frame: {
            const auto kind = static_cast<net::FrameKind>(m_In.U8());
            const std::vector<uint8_t> payload = m_In.Bytes(m_In.U8());
            Deliver(link, net::MakeFrame(kind, payload), split);
            return;
        }
        case Op::Hello:
            Deliver(link, net::MakeFrame(net::FrameKind::Hello, net::Encode(ReadHello())), split);
            return;
        case Op::Request:
            Deliver(link, net::MakeFrame(net::FrameKind::Request, ReadRequest(link.role)), split);
            return;
        case Op::Character:
            Deliver(link, net::MakeFrame(net::FrameKind::Character, ReadCharacter(link.role)), split);
            return;
        case Op::Ping:
            Deliver(link,
                    net::MakeFrame(net::FrameKind::Ping, net::EncodeToken(static_cast<uint32_t>(m_In.I32()))),
                    split);
            return;
        case Op::Count:
            return;
        }
    }

    void Deliver(Link& link, const std::vector<uint8_t>& bytes, bool split) {
        if (link.live && !link.closed) {
            link.fromClient.Feed(bytes);
            while (const std::optional<net::Frame> frame = link.fromClient.Next()) {
                if (frame->kind == net::FrameKind::Ping) {
                    if (const std::optional<uint32_t> token = net::ReadToken(frame->payload)) {
                        link.pings.push_back(*token);
                    }
                }
            }
        }
        const std::span<const uint8_t> all(bytes);
        const size_t cut = split ? all.size() / 2 : all.size();
        m_pHub->OnBytes(link.id, all.first(cut));
        if (cut < all.size()) {
            Settle();
            m_pHub->OnBytes(link.id, all.subspan(cut));
        }
    }

    void Disconnect(Link& link) {
        if (!link.live) {
            return;
        }
        if (link.welcomed && m_Live.Server().Teams().TeamOf(link.role) != nullptr) {
            m_Depth.gone = true;
        }
        link.live = false;
        m_pHub->OnDisconnected(link.id);
    }

    // The socket layer's part once the hub has returned, then what must hold.
    void Settle() {
        for (Link& link : m_Wire.links) {
            Check(!link.refused || link.closed, "a refused connection left open");
            if (link.live && link.closed) {
                Disconnect(link);
            }
        }
        for (const std::string& line : m_pHub->TakeLog()) {
            Check(!line.starts_with("fault "), "an answer the server could not build");
        }
        size_t live = 0;
        size_t seated = 0;
        for (const Link& link : m_Wire.links) {
            live += link.live ? 1 : 0;
            seated += link.live && link.welcomed ? 1 : 0;
        }
        Check(m_pHub->Connections() == live, "the hub counts other connections than there are");
        Check(m_pHub->Seats() == seated && seated <= live, "the seats are not the welcomed connections");
        CheckTeams();
        for (int32_t i = 0; i < kRoles; ++i) {
            Check(NameOf(kFirstRole + i) == m_Names[i], "a client renamed a character");
        }
    }

    void CheckTeams() {
        sandbox::TeamDirectory& teams = m_Live.Server().Teams();
        for (const auto& [role, character] : m_Host.GetWorld().Characters()) {
            const sandbox::ServerTeam* team = teams.TeamOf(role);
            if (team == nullptr) {
                continue;
            }
            const std::vector<int32_t>& members = team->members;
            Check(members.size() >= 2 && members.size() <= sandbox::TeamDirectory::kMaxMembers,
                  "a team of fewer than two or more than five");
            Check(team->Has(role) && team->Has(team->nLeader), "a team without its member or its leader");
            for (size_t i = 0; i < members.size(); ++i) {
                Check(m_Host.GetWorld().Find(members[i]) != nullptr, "a team member who is no character");
                Check(teams.TeamOf(members[i]) == team, "a character in two teams");
                for (size_t j = i + 1; j < members.size(); ++j) {
                    Check(members[i] != members[j], "a member twice in one team");
                }
            }
        }
    }

    std::array<sandbox::ServerTeam*, kRoles> TeamsNow() {
        std::array<sandbox::ServerTeam*, kRoles> teams{};
        for (int32_t i = 0; i < kRoles; ++i) {
            teams[i] = m_Live.Server().Teams().TeamOf(kFirstRole + i);
        }
        return teams;
    }

    std::string NameOf(int32_t role) {
        const sandbox::SandboxCharacter* c = m_Host.GetWorld().Find(role);
        return c != nullptr ? c->m_strName : std::string();
    }

    net::Hello ReadHello() {
        net::Hello hello;
        const uint8_t who = m_In.U8() % 8;
        if (who < kRoles) {
            hello.name = NameOf(kFirstRole + who);
        } else if (who == kRoles) {
            hello.name = "nobody";
        } else {
            hello.name = m_In.Text(m_In.U8());
        }
        const uint8_t flags = m_In.U8();
        hello.rejoin = (flags & 1) != 0;
        hello.version = static_cast<uint16_t>(net::kProtocolVersion + ((flags >> 1) & 1));
        hello.key = (flags & 4) != 0 ? "key" : "";
        return hello;
    }

    int32_t ReadRole(int32_t sender) {
        const uint8_t pick = m_In.U8() % 8;
        if (pick < kRoles) {
            return kFirstRole + pick;
        }
        return pick == kRoles ? sender : m_In.I32();
    }

    int32_t ReadTeam(int32_t sender) {
        const uint8_t pick = m_In.U8();
        switch (pick % 4) {
        case 0:
        case 1: {
            const int32_t of = pick % 4 == 0 ? sender : kFirstRole + (pick / 4) % kRoles;
            const sandbox::ServerTeam* team = m_Live.Server().Teams().TeamOf(of);
            return team != nullptr ? team->nId : 0;
        }
        case 2:
            return kKeptTeam;
        default:
            return m_In.I32();
        }
    }

    std::string ReadName(int32_t sender) {
        const uint8_t pick = m_In.U8() % 8;
        if (pick < kRoles) {
            return NameOf(kFirstRole + pick);
        }
        return pick == kRoles ? NameOf(sender) : m_In.Text(m_In.U8());
    }

    static void PutI32(std::vector<uint8_t>& body, size_t at, int32_t value) {
        for (size_t i = 0; i < 4 && at + i < body.size(); ++i) {
            body[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
        }
    }

    // The whole message: the type word, then the body of the layout's length.
    std::vector<uint8_t> ReadRequest(int32_t sender) {
        static const std::vector<const wire::Message*> kRequests = [] {
            std::vector<const wire::Message*> out;
            for (const wire::Message& m : wire::Messages()) {
                if (m.dir == wire::Dir::Out) {
                    out.push_back(&m);
                }
            }
            return out;
        }();
        const uint8_t pick = m_In.U8() % (kRequests.size() + 1);
        if (pick == kRequests.size()) {
            using Q = wire::LocationQuery;
            std::vector<uint8_t> query(Q::kSize, 0);
            for (size_t i = 0; i < 3; ++i) {
                query[2 * i] = static_cast<uint8_t>(Q::kWords[i]);
                query[2 * i + 1] = static_cast<uint8_t>(Q::kWords[i] >> 8);
            }
            const uint8_t count = m_In.U8() % (Q::kMaxIds + 1);
            for (size_t i = 0; i < count; ++i) {
                PutI32(query, Q::kIds + 4 * i, ReadRole(sender));
            }
            return query;
        }
        const wire::Message& layout = *kRequests[pick];
        std::vector<uint8_t> body(layout.length.nBytes, 0);
        body[0] = layout.subType;
        for (const wire::Field& field : layout.fields) {
            switch (field.kind) {
            case wire::Kind::I32:
                if (field.key == "team") {
                    PutI32(body, field.nOffset, ReadTeam(sender));
                } else if (field.key == "online") {
                    PutI32(body, field.nOffset, 1);
                } else if (field.key != "head") {
                    const bool role = field.key == "target" || field.key == "role" ||
                                      field.key == "inviter" || field.key == "applicant";
                    PutI32(body, field.nOffset, role ? ReadRole(sender) : m_In.I32());
                }
                break;
            case wire::Kind::U8:
                body[field.nOffset] = m_In.U8();
                break;
            case wire::Kind::Name:
            case wire::Kind::Name31: {
                const std::string name = ReadName(sender);
                const size_t width = wire::kNameWidth - (field.kind == wire::Kind::Name31 ? 1 : 0);
                for (size_t i = 0; i < name.size() && i < width; ++i) {
                    body[field.nOffset + i] = static_cast<uint8_t>(name[i]);
                }
                break;
            }
            case wire::Kind::Count32: {
                const uint8_t count = m_In.U8() % 4;
                PutI32(body, field.nOffset, count);
                const size_t size = wire::ConditionRecord::kSize;
                body.resize(field.nOffset + 4 + count * size, 0);
                for (size_t i = 0; i < count; ++i) {
                    const size_t at = field.nOffset + 4 + i * size;
                    PutI32(body, at + wire::ConditionRecord::kProf, m_In.U8());
                    PutI32(body, at + wire::ConditionRecord::kMinLevel, m_In.U8());
                    PutI32(body, at + wire::ConditionRecord::kMaxLevel, m_In.U8());
                }
                break;
            }
            default:
                break;
            }
        }
        std::vector<uint8_t> message{static_cast<uint8_t>(wire::kTeamMessageType),
                                     static_cast<uint8_t>(wire::kTeamMessageType >> 8)};
        message.insert(message.end(), body.begin(), body.end());
        return message;
    }

    // The world's own record of the character, changed for the encoding and put back after it.
    std::vector<uint8_t> ReadCharacter(int32_t seated) {
        const uint8_t flags = m_In.U8();
        const uint8_t value = m_In.U8();
        sandbox::SandboxCharacter* c = m_Host.GetWorld().Find(seated != 0 ? seated : kFirstRole);
        if (c == nullptr) {
            return {};
        }
        const int32_t role = c->m_nRoleId;
        const int32_t online = c->m_bOnline;
        const uint32_t objLow = c->m_nObjLow;
        const uint32_t objHigh = c->m_nObjHigh;
        const std::string name = c->m_strName;
        const std::map<int32_t, int32_t> attributes = c->m_Attributes;
        if ((flags & 1) != 0) {
            c->m_bOnline = c->m_bOnline != 0 ? 0 : 1;
        }
        if ((flags & 2) != 0) {
            c->m_nObjLow = value;
            c->m_nObjHigh = 0;
        }
        if ((flags & 4) != 0) {
            c->m_nRoleId = kFirstRole + value % kRoles;
        }
        if ((flags & 8) != 0) {
            c->m_strName = NameOf(kFirstRole + value % kRoles);
        }
        if ((flags & 16) != 0) {
            c->m_Attributes[4] = value;
        }
        std::vector<uint8_t> record = net::EncodeCharacter(*c);
        c->m_nRoleId = role;
        c->m_bOnline = online;
        c->m_nObjLow = objLow;
        c->m_nObjHigh = objHigh;
        c->m_strName = name;
        c->m_Attributes = attributes;
        if ((flags & 32) != 0 && !record.empty()) {
            record.pop_back();
        }
        return record;
    }

    fuzz::FuzzInput m_In;
    NullBuffer m_Null;
    std::ostream m_Trace;
    sandbox::SandboxHost m_Host;
    sandbox::LiveScenario m_Live;
    Depth m_Depth;
    Wire m_Wire;
    std::optional<net::WorldHub> m_pHub;
    ConnectionId m_nNextId = 0;
    std::array<std::string, kRoles> m_Names;
    net::WorldHub::Clock::time_point m_Now = net::WorldHub::Clock::time_point{} + std::chrono::hours(1);
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Run run(data, size);
    run.Play();
    return 0;
}

/*
 * Answers clients' framed messages over loopback TCP from chained asynchronous reads, writes and
 * accepts. Bytes pass from Read through the connection's decoder to OnFrame, which deals with
 * greetings and pings itself and hands requests to OnRequest; the answers go by way of ToPlayers
 * or ToPlayer, or straight to the asker, into Send and Write. The handlers run on the one thread
 * that Start creates, so seats, teams and queues need no lock. A connection has to be welcomed
 * under a known name before its requests count or frames for its role can reach it.
 */
#include "PlainRouter.h"

#include "ThreadCpu.h"

#include "sandbox/wire/Inbound.h"
#include "sandbox/wire/Schema.h"

#include <utility>

namespace bench {
namespace {

namespace net = sandbox::net;
namespace wire = sandbox::wire;
namespace in = wire::inbound;

// Every character's record as the bench's world writes it: its object is its role.
class Records final : public wire::IMemberRecords {
public:
    // Keeps a reference to the names, not a copy, so the vector must outlive this object; the
    // router builds one on the stack for each request from its own member.
    Records(const std::vector<std::string>& names, int32_t firstRole)
        : m_Names(names), m_nFirstRole(firstRole) {}
    wire::MemberFields Record(int32_t role) const override {
        // A role below the first wraps to a huge index, so the single upper-bound test below
        // covers both ends and such a role gets an empty name.
        const auto index = static_cast<size_t>(role - m_nFirstRole);
        return {.role = role,
                .objLow = static_cast<uint32_t>(role),
                .objHigh = 0,
                .head = 0,
                .name = index < m_Names.size() ? m_Names[index] : std::string(),
                .online = 1};
    }

private:
    const std::vector<std::string>& m_Names;
    int32_t m_nFirstRole;
};

std::vector<uint8_t> TeamFrame(const wire::Inbound& message, const wire::IMemberRecords& records) {
    return net::MakeFrame(
        net::FrameKind::TeamMessage,
        net::Encode(net::TeamMessage{wire::Write(message, records), wire::StatementLine(message)}));
}

size_t OutOffset(wire::SubType type, std::string_view key) {
    // The offsets count from the type word in front of the body.
    return 2 + wire::Get(wire::Dir::Out, type).At(key).nOffset;
}

} // namespace

// The team count rounds up so that a short last block still has a team: 10 names in teams of 4
// give (10 + 3) / 4 = 3. The team size must not be zero.
PlainRouter::PlainRouter(std::vector<std::string> names, int32_t firstRole, int teamSize)
    : m_Names(std::move(names)), m_nFirstRole(firstRole), m_nTeamSize(teamSize), m_Acceptor(m_Io),
      m_Seats(m_Names.size(), nullptr),
      m_Teams((m_Names.size() + static_cast<size_t>(teamSize) - 1) / static_cast<size_t>(teamSize)) {
    for (size_t i = 0; i < m_Names.size(); ++i) {
        m_Roles.emplace(m_Names[i], firstRole + static_cast<int32_t>(i));
    }
    for (size_t t = 0; t < m_Teams.size(); ++t) {
        // Team ids start at 1, which TeamOf undoes by subtracting 1.
        m_Teams[t].id = static_cast<int32_t>(t) + 1;
    }
}

PlainRouter::~PlainRouter() {
    // The loop is stopped and its thread joined before the sockets are touched, so no handler can
    // be running while they close. A router that was never started has no thread to join.
    m_Io.stop();
    if (m_Thread.joinable()) {
        m_Thread.join();
    }
    for (const std::shared_ptr<Connection>& c : m_Connections) {
        asio::error_code ignored;
        c->socket.close(ignored);
    }
}

double PlainRouter::CpuSeconds() {
    return ThreadCpuSeconds(m_Thread);
}

void PlainRouter::Start() {
    // Port 0 lets the system choose a free port. It is bound before Start returns, so Port can be
    // asked straight afterwards.
    const asio::ip::tcp::endpoint address(asio::ip::address_v4::loopback(), 0);
    m_Acceptor.open(address.protocol());
    m_Acceptor.bind(address);
    m_Acceptor.listen();
    // The first accept must be pending before the thread enters run(), which returns at once when
    // there is no work.
    Accept();
    m_Thread = std::thread([this] { m_Io.run(); });
}

void PlainRouter::Accept() {
    auto c = std::make_shared<Connection>(m_Io);
    // The handler's copy of the pointer keeps the connection alive while the accept is pending. An
    // error ends the chain, as only a success asks for the next connection.
    m_Acceptor.async_accept(c->socket, [this, c](const asio::error_code& error) {
        if (error) {
            return;
        }
        // Small frames leave at once instead of waiting to be merged with later ones.
        c->socket.set_option(asio::ip::tcp::no_delay(true));
        // Entries stay here until the router is destroyed, which is what keeps the raw pointers in
        // m_Seats valid.
        m_Connections.push_back(c);
        Read(c);
        Accept();
    });
}

void PlainRouter::Read(const std::shared_ptr<Connection>& c) {
    c->socket.async_read_some(asio::buffer(c->buffer),
                              [this, c](const asio::error_code& error, size_t bytes) {
                                  if (error) {
                                      if (c->role != 0) {
                                          // An emptied seat makes ToPlayer drop later frames for
                                          // this role.
                                          m_Seats[static_cast<size_t>(c->role - m_nFirstRole)] = nullptr;
                                      }
                                      asio::error_code ignored;
                                      c->socket.close(ignored);
                                      return;
                                  }
                                  c->decoder.Feed({c->buffer.data(), bytes});
                                  // One read may complete several frames or none; the decoder
                                  // holds a partial frame until later bytes finish it.
                                  while (std::optional<net::Frame> frame = c->decoder.Next()) {
                                      OnFrame(c, *frame);
                                  }
                                  if (!c->decoder.Failed()) {
                                      Read(c);
                                  }
                              });
}

void PlainRouter::OnFrame(const std::shared_ptr<Connection>& c, const net::Frame& frame) {
    switch (frame.kind) {
    case net::FrameKind::Hello: {
        const std::optional<net::Hello> hello = net::ReadHello(frame.payload);
        const auto role = hello ? m_Roles.find(hello->name) : m_Roles.end();
        // A malformed greeting and an unknown name end up here alike. The role stays 0, so
        // requests on this connection go on being ignored.
        if (role == m_Roles.end()) {
            Send(*c, net::MakeFrame(net::FrameKind::Refused, net::EncodeText("no such character")));
            return;
        }
        c->role = role->second;
        m_Seats[static_cast<size_t>(c->role - m_nFirstRole)] = c.get();
        Send(*c, net::MakeFrame(net::FrameKind::Welcome,
                                net::Encode(net::Welcome{net::kProtocolVersion, c->role})));
        return;
    }
    case net::FrameKind::Ping:
        Send(*c, net::MakeFrame(net::FrameKind::Pong, frame.payload));
        return;
    case net::FrameKind::Request:
        if (c->role != 0) {
            OnRequest(*c, frame.payload);
        }
        return;
    default:
        return;
    }
}

void PlainRouter::OnRequest(Connection& c, std::span<const uint8_t> message) {
    if (wire::IsLocationQuery(message)) {
        Locate(c, message);
        return;
    }
    // The type is the byte at index 2, behind the two-byte type word, so anything shorter cannot
    // be dispatched.
    if (message.size() < 3) {
        return;
    }
    const wire::Reader r(message);
    const Records records(m_Names, m_nFirstRole);
    switch (message[2]) {
    case wire::kInvite:
        ToPlayer(r.I32(OutOffset(wire::kInvite, "target")),
                 TeamFrame(in::Invite{in::Sender::Of(c.role)}, records));
        return;
    case wire::kInviteAnswer:
        if (r.U8(OutOffset(wire::kInviteAnswer, "accept")) != 0) {
            OnInviteAnswer(c.role, r.I32(OutOffset(wire::kInviteAnswer, "inviter")));
        }
        return;
    case wire::kLootRuleProposal:
        if (Team* team = TeamOf(r.I32(OutOffset(wire::kLootRuleProposal, "team")))) {
            team->rule = r.U8(OutOffset(wire::kLootRuleProposal, "rule"));
            // A new proposal starts the count afresh. The proposer is left out of the recipients
            // below, and the vote count relies on that.
            team->votes = 0;
            ToPlayers(team->members,
                      TeamFrame(in::LootRuleProposal{.team = team->id, .rule = team->rule}, records), c.role);
        }
        return;
    case wire::kLootRuleVote:
        if (Team* team = TeamOf(r.I32(OutOffset(wire::kLootRuleVote, "team")));
            team != nullptr && ++team->votes + 1 == team->members.size()) {
            ToPlayers(team->members, TeamFrame(in::LootRuleResult{.rule = team->rule, .ok = 1}, records), 0);
        }
        return;
    case wire::kChangeLeader:
        if (Team* team = TeamOf(r.I32(OutOffset(wire::kChangeLeader, "team")))) {
            const int32_t leader = r.I32(OutOffset(wire::kChangeLeader, "target"));
            ToPlayers(team->members, TeamFrame(in::LeaderChanged{.role = leader}, records), 0);
        }
        return;
    default:
        return;
    }
}

void PlainRouter::OnInviteAnswer(int32_t joiner, int32_t inviter) {
    // The inviter's block picks the team: with first role 1001 and teams of 4, inviter 1005 gives
    // 4 / 4 = 1, the second team.
    const auto index = static_cast<size_t>(inviter - m_nFirstRole) / static_cast<size_t>(m_nTeamSize);
    if (index >= m_Teams.size()) {
        return;
    }
    Team& team = m_Teams[index];
    const Records records(m_Names, m_nFirstRole);
    // Reads the member list when called, so each call has to come after the list is updated;
    // front() also needs it not to be empty.
    const auto info = [&] {
        return TeamFrame(in::TeamInfo{.team = team.id,
                                      .reason = 4,
                                      .rule = team.rule,
                                      .leader = team.members.front(),
                                      .members = team.members},
                         records);
    };
    if (team.members.empty()) {
        team.members = {inviter, joiner};
        ToPlayers(team.members, info(), 0);
        return;
    }
    // Sent before the joiner is added, so only the earlier members get it; the joiner receives the
    // whole team instead.
    ToPlayers(team.members, TeamFrame(in::MemberJoined{.role = joiner}, records), 0);
    team.members.push_back(joiner);
    ToPlayer(joiner, info());
}

void PlainRouter::Locate(Connection& c, std::span<const uint8_t> query) {
    using Q = wire::LocationQuery;
    using A = wire::LocationAnswer;
    const wire::Reader r(query);
    for (size_t slot = 0; slot < Q::kMaxIds; ++slot) {
        const int32_t role = r.I32(Q::kIds + 4 * slot);
        // A zero id ends the list early; otherwise all kMaxIds slots are read. Each id gets an
        // answer frame of its own.
        if (role == 0) {
            break;
        }
        const in::Location answer{.role = role, .location = 0};
        Send(c, net::MakeFrame(net::FrameKind::Action,
                               net::Encode(net::ActionMessage{A::kAction, A::kChannel, wire::Write(answer),
                                                              wire::StatementLine(answer)})));
    }
}

PlainRouter::Team* PlainRouter::TeamOf(int32_t id) {
    // An id of 0 becomes -1 and wraps to a huge index, so it yields null just as an id past the
    // last team does.
    const auto index = static_cast<size_t>(id - 1);
    return index < m_Teams.size() ? &m_Teams[index] : nullptr;
}

void PlainRouter::ToPlayers(const std::vector<int32_t>& roles, const std::vector<uint8_t>& frame,
                            int32_t except) {
    for (const int32_t role : roles) {
        if (role != except) {
            // Each recipient gets its own copy, because a connection's queue owns its frames until
            // they are sent.
            ToPlayer(role, frame);
        }
    }
}

void PlainRouter::ToPlayer(int32_t role, std::vector<uint8_t> frame) {
    const auto index = static_cast<size_t>(role - m_nFirstRole);
    if (index < m_Seats.size() && m_Seats[index] != nullptr) {
        Send(*m_Seats[index], std::move(frame));
    }
}

void PlainRouter::Send(Connection& c, std::vector<uint8_t> frame) {
    c.queue.push_back(std::move(frame));
    if (!c.writing) {
        // With a write in flight the frame just waits in the queue; that write's completion picks
        // it up. shared_from_this needs the connection to be held by a shared_ptr, as Accept
        // creates it.
        Write(c.shared_from_this());
    }
}

void PlainRouter::Write(const std::shared_ptr<Connection>& c) {
    if (c->writing || c->queue.empty()) {
        return;
    }
    c->writing = true;
    // The frames move to a list that stays untouched until the write completes, since the buffers
    // only point into them. Frames arriving meanwhile go to the other list and leave together in
    // the next write.
    std::swap(c->sending, c->queue);
    c->buffers.clear();
    for (const std::vector<uint8_t>& frame : c->sending) {
        c->buffers.emplace_back(asio::buffer(frame));
    }
    asio::async_write(c->socket, c->buffers, [this, c](const asio::error_code& error, size_t) {
        c->writing = false;
        c->sending.clear();
        if (error) {
            c->queue.clear();
            return;
        }
        // Sends what was queued during this write, or returns at once if nothing was.
        Write(c);
    });
}

} // namespace bench

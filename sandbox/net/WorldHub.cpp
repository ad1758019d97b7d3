/*
 * Turns the bytes of each connection into frames, the frames into calls on the team server and the
 * world, and the outcome into frames for the seated clients. A connection has role 0 until Greet
 * seats it; from then on m_Seats leads from the role back to it. After a client's call the trace
 * lines are taken first and Flush routes the answers next, so the lines are put to the client that
 * caused them. Token buckets limit frames, shares and log lines, and Tick catches up on what they
 * put off. Drop only marks a connection; OnDisconnected removes it.
 */
#include "sandbox/net/WorldHub.h"

#include "sandbox/net/CharacterRecord.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <type_traits>
#include <utility>

namespace sandbox::net {

namespace {

// Compares every byte, so that how long a wrong key takes tells nothing of the right one.
bool SameKey(const std::string& given, const std::string& expected) {
    // The length has to count by itself: past the end of the expected key a byte is compared with
    // 0, so a key with zero bytes added would otherwise match.
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (size_t i = 0; i < given.size(); ++i) {
        diff |= static_cast<unsigned>(given[i] ^ (i < expected.size() ? expected[i] : 0));
    }
    return diff == 0;
}

// The characters a team message names: its recipient's module shows their records.
std::vector<int32_t> NamedRoles(const wire::Inbound& message) {
    // Which fields a message type has is settled at compile time, so a type with none of them
    // gives an empty list. A role may come up twice; Tell sends nothing for the repeat.
    return std::visit(
        [](const auto& fields) {
            std::vector<int32_t> roles;
            if constexpr (requires { fields.sender.from; }) {
                roles.push_back(fields.sender.from);
            }
            if constexpr (requires { fields.role; }) {
                roles.push_back(fields.role);
            }
            if constexpr (requires { fields.members.begin(); }) {
                roles.insert(roles.end(), fields.members.begin(), fields.members.end());
            }
            return roles;
        },
        message);
}

std::pair<uint32_t, uint32_t> ObjectOf(const SandboxCharacter& c) {
    return {c.m_nObjLow, c.m_nObjHigh};
}

} // namespace

WorldHub::Connection::Connection(const HubLimits& limits, Clock::time_point now)
    : frames(limits.framesPerSecond, limits.frameBurst, now),
      shares(limits.sharesPerSecond, limits.shareBurst, now),
      lines(limits.linesPerSecond, limits.lineBurst, now), summarised(now) {}

// m_TurnedAwaySummarised is set by calling m_Clock, so m_Clock has to stay declared ahead of it in
// the class.
WorldHub::WorldHub(World& world, TeamServer& server, Trace& trace, IOutput& output, std::string accessKey,
                   HubLimits limits, std::function<Clock::time_point()> clock)
    : m_World(world), m_Server(server), m_Trace(trace), m_Output(output), m_AccessKey(std::move(accessKey)),
      m_Limits(limits), m_Clock(std::move(clock)), m_TurnedAwaySummarised(m_Clock()) {
    m_Server.SetOn(true);
    // The server learns who is seated from m_Seats itself, so a role counts as gone as soon as it
    // is erased there. The callback holds this hub's address and must not be called after the hub
    // is destroyed.
    m_Server.SetSeats([this](int32_t role) { return m_Seats.contains(role); });
}

// A connection that is turned away gets an entry too, with waiting cleared: StopWaiting would
// otherwise take it off m_nWaiting, where it was never counted.
void WorldHub::OnConnected(ConnectionId id) {
    const Clock::time_point now = Now();
    Connection& c = m_Connections.try_emplace(id, m_Limits, now).first->second;
    if (m_nWaiting >= m_Limits.maxWaiting) {
        // Counted, not logged one by one: a crowd that connects and says nothing writes one line.
        c.waiting = false;
        c.closing = true;
        ++m_nTurnedAway;
        Send(id, FrameKind::Refused, EncodeText("the server is busy; try again later"));
        m_Output.Close(id);
        return;
    }
    ++m_nWaiting;
    // The delay is the same for all, so the deadlines stand in order of time and Tick need look
    // only at the front.
    m_HelloDeadlines.emplace_back(now + m_Limits.helloWithin, id);
}

void WorldHub::OnBytes(ConnectionId id, std::span<const uint8_t> bytes) {
    const auto it = m_Connections.find(id);
    if (it == m_Connections.end() || it->second.closing) {
        return;
    }
    // Bytes are fed even while the connection is held; they wait in the decoder until Tick lets
    // Handle go on.
    it->second.decoder.Feed(bytes);
    Handle(id, it->second);
}

void WorldHub::Handle(ConnectionId id, Connection& c) {
    while (!c.closing) {
        // Asked before the decoder gives up a frame, since a frame taken out without budget would
        // be lost. The token itself is taken only once there is a whole frame, so a partial one
        // costs nothing.
        if (!c.frames.Ready(Now())) {
            if (!c.held) {
                c.held = true;
                m_Held.insert(id);
                m_Output.Hold(id, true);
            }
            return;
        }
        std::optional<Frame> frame = c.decoder.Next();
        if (!frame) {
            break;
        }
        c.frames.Take(Now());
        ++m_nFrames;
        // The loop goes on using c after this call, so nothing reached from OnFrame may erase the
        // connection.
        OnFrame(id, c, *frame);
    }
    // Looked at only when the frames ahead of the bad bytes have been handled, so those still take
    // effect.
    if (!c.closing && c.decoder.Failed()) {
        Drop(id, c, c.decoder.Error());
    }
}

void WorldHub::OnDisconnected(ConnectionId id) {
    const auto it = m_Connections.find(id);
    if (it == m_Connections.end()) {
        return;
    }
    Connection& c = it->second;
    StopWaiting(c);
    m_Held.erase(id);
    // A share still due can go: the ToTeam below sends teammates the character as it last was.
    m_SharesDue.erase(id);
    if (c.unwritten > 0) {
        Summarise(c);
    }
    m_Unwritten.erase(id);
    const int32_t role = c.role;
    // Made before the erase, which ends the life of c.
    const std::string who = role != 0 ? Who(c) : std::string();
    m_Connections.erase(it);
    if (role == 0) {
        return;
    }
    // The seat goes before the server hears of it, so answers to this role find no seat in Route
    // and are dropped.
    m_Seats.erase(role);
    Log(who + " gone");
    if (SandboxCharacter* character = m_World.Find(role)) {
        character->m_bOnline = 0;
        Changed(role);
        ToTeam(role);
    }
    m_Server.OnSeatLeft(role);
    TakeServerLines(nullptr, 0);
    Flush();
}

void WorldHub::Tick() {
    const Clock::time_point now = Now();
    while (!m_HelloDeadlines.empty() && m_HelloDeadlines.front().first <= now) {
        const ConnectionId id = m_HelloDeadlines.front().second;
        m_HelloDeadlines.pop_front();
        const auto it = m_Connections.find(id);
        // Deadlines are not removed when a client is seated or dropped, so an entry may be out of
        // date and is checked here.
        if (it != m_Connections.end() && it->second.role == 0 && !it->second.closing) {
            Drop(id, it->second, "no hello within " + std::to_string(m_Limits.helloWithin.count()) + " ms");
        }
    }
    // Goes over a copy, because the body erases from m_Held and Handle may put the same id back.
    for (const ConnectionId id : std::vector<ConnectionId>(m_Held.begin(), m_Held.end())) {
        const auto it = m_Connections.find(id);
        if (it == m_Connections.end() || !it->second.frames.Ready(now)) {
            continue;
        }
        Connection& c = it->second;
        // Cleared before Handle runs, which registers a new hold only when held is false.
        c.held = false;
        m_Held.erase(id);
        m_Output.Hold(id, false);
        // What it sent before it was held comes first; the budget may hold it again.
        Handle(id, c);
    }
    for (const ConnectionId id : std::vector<ConnectionId>(m_SharesDue.begin(), m_SharesDue.end())) {
        const auto it = m_Connections.find(id);
        // Share reads the character as it is now, so several changes made while it was due go out
        // as one.
        if (it != m_Connections.end() && it->second.shares.Take(now)) {
            m_SharesDue.erase(id);
            Share(id, it->second);
        }
    }
    for (const ConnectionId id : std::vector<ConnectionId>(m_Unwritten.begin(), m_Unwritten.end())) {
        const auto it = m_Connections.find(id);
        if (it != m_Connections.end() && now - it->second.summarised >= m_Limits.summaryEvery) {
            Summarise(it->second);
            m_Unwritten.erase(id);
        }
    }
    if (m_nTurnedAway > 0 && now - m_TurnedAwaySummarised >= m_Limits.summaryEvery) {
        Log(std::to_string(m_nTurnedAway) + " connections turned away: " + std::to_string(m_nWaiting) +
            " wait for their seat");
        m_nTurnedAway = 0;
        m_TurnedAwaySummarised = now;
    }
}

std::vector<std::string> WorldHub::TakeLog() {
    return std::exchange(m_Log, {});
}

std::string WorldHub::Describe(ConnectionId id) const {
    const auto it = m_Connections.find(id);
    if (it != m_Connections.end() && it->second.role != 0) {
        return Who(it->second);
    }
    return "connection " + std::to_string(id);
}

void WorldHub::OnFrame(ConnectionId id, Connection& c, const Frame& frame) {
    if (c.role == 0 && frame.kind != FrameKind::Hello) {
        Drop(id, c, "a frame before the hello");
        return;
    }
    switch (frame.kind) {
    case FrameKind::Hello:
        if (c.role != 0) {
            Drop(id, c, "a second hello");
        } else if (const std::optional<Hello> hello = ReadHello(frame.payload)) {
            Greet(id, c, *hello);
        } else {
            Drop(id, c, "a hello that cannot be read");
        }
        return;
    case FrameKind::Request:
        if (!IsRequestSize(frame.payload.size())) {
            Drop(id, c, "a request of " + std::to_string(frame.payload.size()) + " bytes");
            return;
        }
        // The call leaves trace lines and pending answers: the lines are taken for this client
        // first, then Flush sends the answers and writes its own lines without a player.
        m_Server.OnSentFrom(c.role, frame.payload);
        TakeServerLines(&c, id);
        Flush();
        return;
    case FrameKind::Character:
        OnCharacter(id, c, frame.payload);
        return;
    case FrameKind::OpenBoard:
        if (!frame.payload.empty()) {
            Drop(id, c, "a board request with a payload");
            return;
        }
        m_Server.OpenBoard(c.role);
        TakeServerLines(&c, id);
        Flush();
        return;
    case FrameKind::Ping:
        if (const std::optional<uint32_t> token = ReadToken(frame.payload)) {
            // Everything the client sent before it has been answered by now, in order.
            Send(id, FrameKind::Pong, EncodeToken(*token));
        } else {
            Drop(id, c, "a ping that cannot be read");
        }
        return;
    default:
        Drop(id, c, "a frame only the server sends");
        return;
    }
}

// Nothing is changed until version, key, name and seat have all passed, so a refusal leaves the
// world and the seats as they were.
void WorldHub::Greet(ConnectionId id, Connection& c, const Hello& hello) {
    if (hello.version != kProtocolVersion) {
        Refuse(id, c,
               "version " + std::to_string(hello.version) + "; this server speaks " +
                   std::to_string(kProtocolVersion));
        return;
    }
    if (!SameKey(hello.key, m_AccessKey)) {
        Refuse(id, c, "wrong access key");
        return;
    }
    SandboxCharacter* character = m_World.FindByName(hello.name);
    // On one line whatever the client wrote: the refusal goes to the log too.
    const std::string shown = GbkToLine(hello.name);
    if (character == nullptr) {
        Refuse(id, c, "no character named " + shown + " in this world");
        return;
    }
    // A seat is freed only by OnDisconnected. A client that comes back before its old connection
    // is reported gone is refused and has to try again.
    if (m_Seats.contains(character->m_nRoleId)) {
        Refuse(id, c, shown + " is already playing");
        return;
    }
    StopWaiting(c);
    c.role = character->m_nRoleId;
    m_Seats[c.role] = id;
    character->m_bOnline = 1;
    Changed(c.role);
    // The starting points for later comparisons: OnCharacter checks a new record against these
    // bytes, Share the object against sharedObject.
    c.record = EncodeCharacter(*character);
    c.sharedObject = ObjectOf(*character);
    Log(Who(c) + " seated" + (hello.rejoin ? " again" : ""));
    // Goes ahead of the characters because the client needs the role in it to tell its own from
    // the others.
    Send(id, FrameKind::Welcome, Encode(Welcome{kProtocolVersion, c.role}));
    // The newcomer hears its own character first, then its team's; its teammates hear it is online.
    Tell(id, c.role);
    // The team includes the newcomer; Tell skips that one, having just sent the same version.
    if (const ServerTeam* team = m_Server.Teams().TeamOf(c.role)) {
        for (const int32_t member : team->members) {
            Tell(id, member);
        }
    }
    ToTeam(c.role);
    // The second argument is true for a rejoin or for a role seated before in this hub's life. The
    // role is inserted only afterwards, or it would be true for newcomers too.
    m_Server.OnSeatJoined(c.role, hello.rejoin || m_EverSeated.contains(c.role));
    m_EverSeated.insert(c.role);
    TakeServerLines(&c, id);
    Flush();
}

void WorldHub::OnCharacter(ConnectionId id, Connection& c, std::span<const uint8_t> payload) {
    std::optional<CharacterRecord> record = ReadCharacter(payload);
    if (!record) {
        Drop(id, c, "a character that cannot be read");
        return;
    }
    if (record->state.m_nRoleId != c.role) {
        Drop(id, c, "a change of character " + std::to_string(record->state.m_nRoleId) + ", not its own");
        return;
    }
    // Used without a check: the role came from a character found in this world, which must stay
    // there while it is seated.
    SandboxCharacter& character = *m_World.Find(c.role);
    // A client changes its character's state, never who it is: the name is the seat's, and it is
    // online while it is seated.
    record->state.m_strName = character.m_strName;
    record->state.m_bOnline = character.m_bOnline;
    ApplyCharacter(*record, character);
    // Encoded from the character after the update, not copied from the payload, so a report that
    // changes nothing compares equal and goes no further.
    std::vector<uint8_t> now = EncodeCharacter(character);
    if (now == c.record) {
        return;
    }
    c.record = std::move(now);
    Changed(c.role);
    // The world already has the change; the budget only puts off telling the others.
    if (c.shares.Take(Now())) {
        Share(id, c);
    } else {
        m_SharesDue.insert(id);
    }
}

// Greet, Drop and OnDisconnected can each call this for the same connection; the flag makes it
// count down once.
void WorldHub::StopWaiting(Connection& c) {
    if (c.waiting) {
        c.waiting = false;
        --m_nWaiting;
    }
}

// The entry and its seat stay until OnDisconnected. Until then closing makes OnBytes ignore
// further input and ends the loop in Handle.
void WorldHub::Drop(ConnectionId id, Connection& c, const std::string& why) {
    Log((c.role != 0 ? Who(c) : "connection " + std::to_string(id)) + " dropped: " + why);
    StopWaiting(c);
    c.closing = true;
    m_Output.Close(id);
}

void WorldHub::Refuse(ConnectionId id, Connection& c, const std::string& why) {
    // Sent before Drop asks for the close, so that the reason is queued ahead of it.
    Send(id, FrameKind::Refused, EncodeText(why));
    Drop(id, c, "refused: " + why);
}

void WorldHub::Send(ConnectionId id, FrameKind kind, std::span<const uint8_t> payload) {
    m_Output.Send(id, MakeFrame(kind, payload));
}

void WorldHub::Tell(ConnectionId id, int32_t role) {
    const auto it = m_Connections.find(id);
    SandboxCharacter* character = m_World.Find(role);
    if (it == m_Connections.end() || character == nullptr) {
        return;
    }
    const uint64_t version = m_Versions[role];
    // known holds the version of each character last sent to this client: with 3 noted, version 3
    // sends nothing and version 4 sends the record. A role not noted yet is sent whatever its
    // version.
    const auto [known, first] = it->second.known.try_emplace(role, version);
    if (!first && known->second == version) {
        return;
    }
    known->second = version;
    Send(id, FrameKind::Character, EncodeCharacter(*character));
}

// Reaches only teammates who are seated. Without a team nobody is told now; Route sends the
// character when a message names it.
void WorldHub::ToTeam(int32_t role) {
    const ServerTeam* team = m_Server.Teams().TeamOf(role);
    if (team == nullptr) {
        return;
    }
    for (const int32_t member : team->members) {
        const auto seat = m_Seats.find(member);
        if (member != role && seat != m_Seats.end()) {
            Tell(seat->second, role);
        }
    }
}

void WorldHub::Advance(int64_t nowMs) {
    m_Server.Advance(nowMs);
    Flush();
}

void WorldHub::Share(ConnectionId id, Connection& c) {
    SandboxCharacter& character = *m_World.Find(c.role);
    // Compared with the last share, not the last record: an object that went from A to B and back
    // to A in between counts as unchanged.
    const bool objectChanged = ObjectOf(character) != c.sharedObject;
    c.sharedObject = ObjectOf(character);
    // Teammates get the new record before any message the server makes of the change.
    ToTeam(c.role);
    m_Server.OnCharacterChanged(c.role, objectChanged, false);
    TakeServerLines(&c, id);
    Flush();
}

void WorldHub::Flush() {
    m_Server.Answers().Pump([this](const ServerMessage& message) { Route(message); });
    TakeServerLines(nullptr, 0);
}

// A message for a role without a seat is dropped, not kept for its return.
void WorldHub::Route(const ServerMessage& message) {
    const auto seat = m_Seats.find(message.Recipient());
    if (seat == m_Seats.end()) {
        return;
    }
    if (const wire::Inbound* fields = message.TeamMessage()) {
        // The module shows whom the message names as the others' clients keep them.
        for (const int32_t role : NamedRoles(*fields)) {
            Tell(seat->second, role);
        }
    }
    std::vector<uint8_t> bytes = message.Bytes(m_World);
    std::string line = message.Line();
    if (message.TeamMessage() != nullptr) {
        Send(seat->second, FrameKind::TeamMessage, Encode(TeamMessage{std::move(bytes), std::move(line)}));
        return;
    }
    using L = wire::LocationAnswer;
    // Whatever is not a team message goes out under the action and channel of LocationAnswer.
    Send(seat->second, FrameKind::Action,
         Encode(ActionMessage{L::kAction, L::kChannel, std::move(bytes), std::move(line)}));
}

std::string WorldHub::Who(const Connection& c) const {
    const SandboxCharacter* character = m_World.Find(c.role);
    return std::to_string(c.role) + " " + QuoteGbk(character != nullptr ? character->m_strName : "?");
}

void WorldHub::Log(std::string line) {
    m_Log.push_back(std::move(line));
}

void WorldHub::LogFor(Connection& c, ConnectionId id, const std::string& line) {
    // Within the client's share the line is written with its player; past it only counted, so
    // that a flood of requests costs no text.
    if (c.lines.Take(Now())) {
        Log(Who(c) + ": " + line);
        return;
    }
    ++c.unwritten;
    m_Unwritten.insert(id);
}

// Has to run before the next client's call into the server, or these lines would be put to the
// wrong player. Without a connection they are written as they are, outside any budget.
void WorldHub::TakeServerLines(Connection* c, ConnectionId id) {
    for (std::string& line : m_Trace.TakeStep()) {
        if (c != nullptr) {
            LogFor(*c, id, line);
        } else {
            Log(std::move(line));
        }
    }
}

// Leaves m_Unwritten alone, so the caller has to erase the id. The summary itself takes nothing
// from the client's line budget.
void WorldHub::Summarise(Connection& c) {
    Log(Who(c) + ": " + std::to_string(c.unwritten) + " more lines not written");
    c.unwritten = 0;
    c.summarised = Now();
}

} // namespace sandbox::net

/*
 * Speaks to the team server over one TCP connection on the caller's own thread: what the server
 * sends is taken in only while RunUntil or Poll runs m_Io. Open says hello, waits for the seat and
 * then for the world. Sync sends a numbered ping and waits for its pong, by which time OnFrame has
 * applied the characters that came before it and queued the messages in m_Inbox for HandOver. Lost
 * ends a connection and Sync takes it up again through Reconnect; both go by m_bConnected, which a
 * failed Write can clear as well.
 */
#include "sandbox/net/TeamLink.h"

#include "sandbox/net/CharacterRecord.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <thread>

namespace sandbox::net {

TeamLink::TeamLink(Address address, std::string gbkName, std::string key, World& world, Trace& trace)
    : m_Address(std::move(address)), m_Name(std::move(gbkName)), m_Key(std::move(key)), m_World(world),
      m_Trace(trace) {}

std::optional<std::string> TeamLink::Connect() {
    return Open(false);
}

// Serves first connections and later ones, so whatever the last connection left is reset first:
// half a frame in the decoder or an old welcome would otherwise be taken for part of the new
// exchange. Returns nothing on success, else the reason.
std::optional<std::string> TeamLink::Open(bool rejoin) {
    asio::error_code error;
    m_Socket.close(error);
    m_Io.restart();
    m_Decoder = FrameDecoder();
    m_Refusal.clear();
    m_Welcome.reset();
    m_bReading = false;
    asio::ip::tcp::resolver resolver(m_Io);
    const auto endpoints = resolver.resolve(m_Address.host, std::to_string(m_Address.port), error);
    if (error) {
        return m_Address.host + ": " + error.message();
    }
    asio::connect(m_Socket, endpoints, error);
    if (error) {
        return "cannot connect to " + m_Address.host + ":" + std::to_string(m_Address.port) + ": " +
               error.message();
    }
    m_Socket.set_option(asio::ip::tcp::no_delay(true), error);
    m_bConnected = true;
    Write(FrameKind::Hello, Encode(Hello{kProtocolVersion, m_Name, m_Key, rejoin}));
    StartRead();
    // The wait ends on a welcome, a refusal or a lost connection, so answered is false only when
    // the time ran out.
    const bool answered =
        RunUntil([this] { return m_Welcome || !m_Refusal.empty() || !m_bConnected; }, kSyncTimeout);
    if (!m_Refusal.empty() || !m_Welcome) {
        const std::string why = !m_Refusal.empty() ? "the team server refused: " + m_Refusal
                                : answered         ? "the team server closed the connection"
                                                   : "the team server did not answer";
        m_bConnected = false;
        m_Socket.close(error);
        return why;
    }
    // m_nRole is 0 until the first welcome, so a first connection takes the role it is given; a
    // later one has to get the same role back.
    if (m_nRole != 0 && m_Welcome->role != m_nRole) {
        m_bConnected = false;
        return "the team server seated this client on another character";
    }
    m_nRole = m_Welcome->role;
    m_bEverConnected = true;
    // The world as the server has it comes right after the welcome.
    const uint32_t token = ++m_nToken;
    // The hub sends the characters while it handles the hello and takes frames in order, so once
    // this pong is here they have been read too.
    Write(FrameKind::Ping, EncodeToken(token));
    if (!RunUntil([&] { return m_nPonged == token || !m_bConnected; }, kSyncTimeout) || !m_bConnected) {
        return "the team server did not send its world";
    }
    return std::nullopt;
}

// A request made while the connection is down is not kept for later: only its length goes to the
// trace.
void TeamLink::Send(std::span<const uint8_t> message) {
    m_bSent = true;
    if (!m_bConnected) {
        m_Trace.Add("net unsent len=" + std::to_string(message.size()));
        return;
    }
    Write(FrameKind::Request, message);
}

void TeamLink::OwnCharacterChanged() {
    SandboxCharacter* player = m_World.Player();
    if (player == nullptr || !m_bConnected) {
        return;
    }
    m_bSent = true;
    Write(FrameKind::Character, EncodeCharacter(*player));
}

void TeamLink::OpenBoard() {
    m_bSent = true;
    if (m_bConnected) {
        Write(FrameKind::OpenBoard, {});
    }
}

IRemoteTeam::Synced TeamLink::Sync(const std::function<void(const RemoteDelivery&)>* deliver) {
    // Taken and cleared before anything is delivered, so a request sent from within the deliver
    // callback counts for the next sync.
    bool sent = std::exchange(m_bSent, false);
    if (m_bConnected || Reconnect()) {
        const uint32_t token = ++m_nToken;
        Write(FrameKind::Ping, EncodeToken(token));
        // A lost connection also ends the wait with true, so this branch means a server that is
        // still connected but silent.
        if (!RunUntil([&] { return m_nPonged == token || !m_bConnected; }, kSyncTimeout)) {
            Lost("no answer to a sync within " + std::to_string(kSyncTimeout.count()) + " ms");
        }
        // A connection lost during the sync is taken again at once; what was sent may want
        // another sync.
        if (!m_bConnected && Reconnect()) {
            sent = true;
        }
    }
    // What came before an end is still handed over. Without the server nothing that was sent can
    // be answered: the step goes on without it.
    const size_t delivered = HandOver(deliver);
    return Synced{delivered, sent && m_bConnected};
}

size_t TeamLink::Poll(const std::function<void(const RemoteDelivery&)>& deliver) {
    if (m_bConnected) {
        m_Io.poll();
        // A context that runs out of work stops, and a stopped one runs no handler until it is
        // restarted.
        m_Io.restart();
    }
    return HandOver(&deliver);
}

// Without a callback the messages stay in m_Inbox for a later call. Each one leaves the queue
// before it is delivered, so a callback that comes back into this link does not meet it again.
size_t TeamLink::HandOver(const std::function<void(const RemoteDelivery&)>* deliver) {
    if (deliver == nullptr) {
        return 0;
    }
    size_t count = 0;
    while (!m_Inbox.empty()) {
        const RemoteDelivery delivery = std::move(m_Inbox.front());
        m_Inbox.pop_front();
        (*deliver)(delivery);
        ++count;
    }
    return count;
}

// Only the first notice of a loss does anything, so the trace gets one line for it. Closing the
// socket ends a pending read with operation_aborted, which the read handler passes over.
void TeamLink::Lost(const std::string& why) {
    if (!m_bConnected) {
        return;
    }
    m_bConnected = false;
    asio::error_code error;
    m_Socket.close(error);
    m_Trace.Add("net lost \"" + why + "\"");
}

bool TeamLink::Reconnect() {
    // After a reconnection that failed, the next try waits a while, so that a run without its
    // server is not held up at every step.
    if (!m_bEverConnected || std::chrono::steady_clock::now() < m_NextTry) {
        return false;
    }
    const auto until = std::chrono::steady_clock::now() + kReconnectFor;
    std::string why;
    // The time is checked only between tries: one begun at 9.9 s still runs to its end, with
    // Open's own waits on top of the 10 s.
    while (std::chrono::steady_clock::now() < until) {
        const std::optional<std::string> failure = Open(true);
        if (!failure) {
            m_Trace.Add("net back");
            // The others hear the own player as this client keeps it.
            OwnCharacterChanged();
            return true;
        }
        why = *failure;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    m_Trace.Add("net offline \"" + why + "\"");
    m_NextTry = std::chrono::steady_clock::now() + kRetryAfter;
    return false;
}

// Blocks until the whole frame is written. A failure is not returned but goes to Lost, so callers
// that care look at m_bConnected afterwards.
void TeamLink::Write(FrameKind kind, std::span<const uint8_t> payload) {
    const std::vector<uint8_t> frame = MakeFrame(kind, payload);
    asio::error_code error;
    asio::write(m_Socket, asio::buffer(frame), error);
    if (error) {
        Lost(error.message());
    }
}

bool TeamLink::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    const auto until = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= until || !m_bConnected) {
            return done();
        }
        m_Io.restart();
        // At most one handler runs per turn, so done is asked again after each and nothing more is
        // read than the wait needs.
        m_Io.run_one_for(until - now);
    }
    return true;
}

void TeamLink::StartRead() {
    if (m_bReading || !m_bConnected) {
        return;
    }
    m_bReading = true;
    // One read is pending at a time because they share m_Buffer; the handler starts the next when
    // it has used the bytes.
    m_Socket.async_read_some(asio::buffer(m_Buffer), [this](const asio::error_code& error, size_t bytes) {
        m_bReading = false;
        if (error) {
            if (error != asio::error::operation_aborted) {
                Lost(error == asio::error::eof ? "the team server closed the connection" : error.message());
            }
            return;
        }
        // A read can end inside a frame or hold several, so the decoder keeps the remainder for
        // the next one.
        m_Decoder.Feed({m_Buffer.data(), bytes});
        while (std::optional<Frame> frame = m_Decoder.Next()) {
            OnFrame(*frame);
        }
        if (m_Decoder.Failed()) {
            Lost("the team server sent " + m_Decoder.Error());
            return;
        }
        StartRead();
    });
}

void TeamLink::OnFrame(const Frame& frame) {
    switch (frame.kind) {
    case FrameKind::Welcome:
        m_Welcome = ReadWelcome(frame.payload);
        break;
    case FrameKind::Refused:
        m_Refusal = ReadText(frame.payload).value_or("(no reason given)");
        break;
    case FrameKind::Pong:
        // Tokens count up from 1, so the 0 of an unreadable pong does not end a wait.
        m_nPonged = ReadToken(frame.payload).value_or(0);
        break;
    // A character can come in the same read as the welcome, before Open has stored m_nRole; that
    // is why the role in m_Welcome is preferred.
    case FrameKind::Character:
        if (const std::optional<CharacterRecord> record = ReadCharacter(frame.payload)) {
            // The seat's own character is the local player; it comes right after the welcome.
            const int32_t own = m_Welcome ? m_Welcome->role : m_nRole;
            const int32_t role = record->state.m_nRoleId;
            SandboxCharacter& character = role == own ? m_World.SetPlayer(role) : m_World.Char(role);
            ApplyCharacter(*record, character);
        }
        break;
    case FrameKind::TeamMessage:
        if (std::optional<TeamMessage> message = ReadTeamMessage(frame.payload)) {
            m_Inbox.push_back(RemoteDelivery{true, std::move(message->body), 0, 0, std::move(message->line)});
        }
        break;
    case FrameKind::Action:
        if (std::optional<ActionMessage> action = ReadAction(frame.payload)) {
            m_Inbox.push_back(RemoteDelivery{false, std::move(action->data), action->code, action->channel,
                                             std::move(action->line)});
        }
        break;
    default:
        break;
    }
}

} // namespace sandbox::net

#include "sandbox/net/WorldHub.h"

#include "sandbox/net/CharacterRecord.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <utility>

namespace sandbox::net {

namespace {

// Compares every byte, so that how long a wrong key takes tells nothing of the right one.
bool SameKey(const std::string& given, const std::string& expected) {
    unsigned diff = given.size() == expected.size() ? 0u : 1u;
    for (size_t i = 0; i < given.size(); ++i) {
        diff |= static_cast<unsigned>(given[i] ^ (i < expected.size() ? expected[i] : 0));
    }
    return diff == 0;
}

} // namespace

WorldHub::WorldHub(World& world, TeamServer& server, Trace& trace, IOutput& output, std::string accessKey)
    : m_World(world), m_Server(server), m_Trace(trace), m_Output(output), m_AccessKey(std::move(accessKey)) {
    m_Server.SetOn(true);
    m_Server.SetSeats([this](int32_t role) { return m_Seats.contains(role); });
}

void WorldHub::OnConnected(ConnectionId id) {
    m_Connections[id];
}

void WorldHub::OnBytes(ConnectionId id, std::span<const uint8_t> bytes) {
    const auto it = m_Connections.find(id);
    if (it == m_Connections.end() || it->second.closing) {
        return;
    }
    Connection& c = it->second;
    c.decoder.Feed(bytes);
    while (!c.closing) {
        std::optional<Frame> frame = c.decoder.Next();
        if (!frame) {
            break;
        }
        ++m_nFrames;
        OnFrame(id, c, *frame);
    }
    if (!c.closing && c.decoder.Failed()) {
        Drop(id, c, c.decoder.Error());
    }
}

void WorldHub::OnDisconnected(ConnectionId id) {
    const auto it = m_Connections.find(id);
    if (it == m_Connections.end()) {
        return;
    }
    const int32_t role = it->second.role;
    m_Connections.erase(it);
    if (role == 0) {
        return;
    }
    m_Seats.erase(role);
    SandboxCharacter* character = m_World.Find(role);
    Log(std::to_string(role) + " gone");
    if (character != nullptr) {
        character->m_bOnline = 0;
        Share(*character, 0);
    }
    m_Server.OnSeatLeft(role);
    TakeServerLines(nullptr);
    Flush();
}

std::vector<std::string> WorldHub::TakeLog() {
    return std::exchange(m_Log, {});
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
        m_Server.OnSentFrom(c.role, frame.payload);
        TakeServerLines(&c);
        Flush();
        return;
    case FrameKind::Character:
        OnCharacter(c, frame.payload);
        if (c.closing) {
            return;
        }
        TakeServerLines(&c);
        Flush();
        return;
    case FrameKind::OpenBoard:
        if (!frame.payload.empty()) {
            Drop(id, c, "a board request with a payload");
            return;
        }
        m_Server.OpenBoard(c.role);
        TakeServerLines(&c);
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
    const std::string shown = GbkToUtf8(hello.name).value_or("?");
    if (character == nullptr) {
        Refuse(id, c, "no character named " + shown + " in this world");
        return;
    }
    if (m_Seats.contains(character->m_nRoleId)) {
        Refuse(id, c, shown + " is already playing");
        return;
    }
    c.role = character->m_nRoleId;
    m_Seats[c.role] = id;
    character->m_bOnline = 1;
    Log(Who(c) + " seated" + (hello.rejoin ? " again" : ""));
    Send(id, FrameKind::Welcome, Encode(Welcome{kProtocolVersion, c.role}));
    // The newcomer hears the whole world, its own character first; the others hear it is online.
    Send(id, FrameKind::Character, EncodeCharacter(*character));
    for (const auto& [role, other] : m_World.Characters()) {
        if (role != c.role) {
            Send(id, FrameKind::Character, EncodeCharacter(*other));
        }
    }
    Share(*character, id);
    m_Server.OnSeatJoined(c.role, hello.rejoin || m_EverSeated.contains(c.role));
    m_EverSeated.insert(c.role);
    TakeServerLines(&c);
    Flush();
}

void WorldHub::OnCharacter(Connection& c, std::span<const uint8_t> payload) {
    const std::optional<CharacterRecord> record = ReadCharacter(payload);
    const ConnectionId id = m_Seats.at(c.role);
    if (!record) {
        Drop(id, c, "a character that cannot be read");
        return;
    }
    const CharacterState& state = record->state;
    if (state.m_nRoleId != c.role) {
        Drop(id, c, "a change of character " + std::to_string(state.m_nRoleId) + ", not its own");
        return;
    }
    SandboxCharacter& character = *m_World.Find(c.role);
    const bool objectChanged =
        state.m_nObjLow != character.m_nObjLow || state.m_nObjHigh != character.m_nObjHigh;
    const bool onlineChanged = state.m_bOnline != character.m_bOnline;
    ApplyCharacter(*record, character);
    Share(character, id);
    m_Server.OnCharacterChanged(c.role, objectChanged, onlineChanged);
}

void WorldHub::Drop(ConnectionId id, Connection& c, const std::string& why) {
    Log((c.role != 0 ? Who(c) : "connection " + std::to_string(id)) + " dropped: " + why);
    c.closing = true;
    m_Output.Close(id);
}

void WorldHub::Refuse(ConnectionId id, Connection& c, const std::string& why) {
    Send(id, FrameKind::Refused, EncodeText(why));
    Drop(id, c, "refused: " + why);
}

void WorldHub::Send(ConnectionId id, FrameKind kind, std::span<const uint8_t> payload) {
    m_Output.Send(id, MakeFrame(kind, payload));
}

void WorldHub::Share(SandboxCharacter& character, ConnectionId except) {
    const std::vector<uint8_t> record = EncodeCharacter(character);
    for (const auto& [role, id] : m_Seats) {
        if (id != except) {
            Send(id, FrameKind::Character, record);
        }
    }
}

void WorldHub::Advance(int64_t nowMs) {
    m_Server.Advance(nowMs);
    Flush();
}

void WorldHub::Flush() {
    m_Server.Answers().Pump([this](const ServerMessage& message) { Route(message); });
    TakeServerLines(nullptr);
}

void WorldHub::Route(const ServerMessage& message) {
    const auto seat = m_Seats.find(message.Recipient());
    if (seat == m_Seats.end()) {
        return;
    }
    std::vector<uint8_t> bytes = message.Bytes(m_World);
    std::string line = message.Line();
    if (message.TeamMessage() != nullptr) {
        Send(seat->second, FrameKind::TeamMessage, Encode(TeamMessage{std::move(bytes), std::move(line)}));
        return;
    }
    using L = wire::LocationAnswer;
    Send(seat->second, FrameKind::Action,
         Encode(ActionMessage{L::kAction, L::kChannel, std::move(bytes), std::move(line)}));
}

std::string WorldHub::Who(const Connection& c) {
    SandboxCharacter* character = m_World.Find(c.role);
    return std::to_string(c.role) + " " + QuoteGbk(character != nullptr ? character->m_strName : "?");
}

void WorldHub::Log(std::string line) {
    m_Log.push_back(std::move(line));
}

void WorldHub::TakeServerLines(const Connection* c) {
    for (std::string& line : m_Trace.TakeStep()) {
        Log(c != nullptr ? Who(*c) + ": " + line : std::move(line));
    }
}

} // namespace sandbox::net

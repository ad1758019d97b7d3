#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sandbox::net {

// The team server's wire (docs/team-server.md): a stream of frames, each a 32-bit little-endian
// length of what follows, then a kind byte and the kind's payload. A client's first frame is its
// Hello; the server answers Welcome or Refused.
constexpr uint16_t kProtocolVersion = 1;
// The longest frame after its length word; a longer or empty one ends the connection.
constexpr size_t kMaxFrame = 16 * 1024;

enum class FrameKind : uint8_t {
    Hello = 1,       // client: version, the character's name (GBK), the access key, coming back
    Welcome = 2,     // server: version, the client's role id
    Refused = 3,     // server: why (UTF-8); the connection ends
    Request = 4,     // client: a whole message the module handed to the network output
    TeamMessage = 5, // server: a team message's body, as the event hub delivers it, and its trace line
    Action = 6,      // server: a host action (the location answer): code, channel, data, trace line
    Character = 7,   // both: a character's shared state (CharacterRecord)
    Ping = 8,        // client: a token
    Pong = 9,        // server: the token, once everything sent before it was handled
    OpenBoard = 10,  // client: its player goes to the recruit board (no payload)
};

struct Frame {
    FrameKind kind = FrameKind::Ping;
    std::vector<uint8_t> payload;
};

// The bytes of a frame: its length word, kind and payload.
std::vector<uint8_t> MakeFrame(FrameKind kind, std::span<const uint8_t> payload);
std::vector<uint8_t> MakeFrame(const Frame& frame);

// Cuts a byte stream that arrives in pieces of any size into frames. A length of 0 or above
// kMaxFrame, or a kind that is not one of FrameKind, fails the decoder: it yields nothing more.
class FrameDecoder {
public:
    void Feed(std::span<const uint8_t> bytes);
    // The next complete frame; nullopt when none is complete or the stream failed.
    std::optional<Frame> Next();
    bool Failed() const { return !m_Error.empty(); }
    const std::string& Error() const { return m_Error; }
    // Bytes kept that make no complete frame yet.
    size_t Pending() const { return m_Buffer.size() - m_nStart; }
    // The bytes allocated.
    size_t Capacity() const { return m_Buffer.capacity(); }

    // Room that stays allocated between frames; more is freed once the frames in it are read.
    static constexpr size_t kKeptCapacity = 8 * 1024;

private:
    std::vector<uint8_t> m_Buffer;
    size_t m_nStart = 0;
    std::string m_Error;
};

// The payloads, each with its reader: nullopt when the payload does not hold exactly its fields
// within their bounds.
struct Hello {
    uint16_t version = kProtocolVersion;
    std::string name;    // GBK, at most 32 bytes
    std::string key;     // the server's access key; empty when it needs none
    bool rejoin = false; // the client was connected before and its module may hold a team
};
struct Welcome {
    uint16_t version = kProtocolVersion;
    int32_t role = 0;
};
struct TeamMessage {
    std::vector<uint8_t> body;
    std::string line; // the server's words for it: "recv TeamInfo team=501 ..."
};
struct ActionMessage {
    uint16_t code = 0;
    int32_t channel = 0;
    std::vector<uint8_t> data;
    std::string line;
};

constexpr size_t kMaxNameBytes = 32;
constexpr size_t kMaxKeyBytes = 64;
constexpr size_t kMaxLineBytes = 4096;
constexpr size_t kMaxBodyBytes = 2048;

std::vector<uint8_t> Encode(const Hello& hello);
std::vector<uint8_t> Encode(const Welcome& welcome);
std::vector<uint8_t> Encode(const TeamMessage& message);
std::vector<uint8_t> Encode(const ActionMessage& action);
std::vector<uint8_t> EncodeText(const std::string& text);
std::vector<uint8_t> EncodeToken(uint32_t token);

std::optional<Hello> ReadHello(std::span<const uint8_t> payload);
std::optional<Welcome> ReadWelcome(std::span<const uint8_t> payload);
std::optional<TeamMessage> ReadTeamMessage(std::span<const uint8_t> payload);
std::optional<ActionMessage> ReadAction(std::span<const uint8_t> payload);
std::optional<std::string> ReadText(std::span<const uint8_t> payload);
std::optional<uint32_t> ReadToken(std::span<const uint8_t> payload);
// A Request's payload is the message itself: 3 to kMaxBodyBytes bytes.
bool IsRequestSize(size_t size);

} // namespace sandbox::net

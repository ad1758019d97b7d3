#include "sandbox/net/Frame.h"

#include "sandbox/net/Payload.h"

namespace sandbox::net {

namespace {

bool KnownKind(uint8_t kind) {
    // This is a range check, so the kinds must stay contiguous, and one added after OpenBoard has
    // to become the new upper end.
    return kind >= static_cast<uint8_t>(FrameKind::Hello) &&
           kind <= static_cast<uint8_t>(FrameKind::OpenBoard);
}

std::vector<uint8_t> Copy(std::span<const uint8_t> bytes) {
    return {bytes.begin(), bytes.end()};
}

} // namespace

std::vector<uint8_t> MakeFrame(FrameKind kind, std::span<const uint8_t> payload) {
    PayloadWriter w;
    // The length counts the kind byte but not itself: a 4-byte token gives length 5 and 9 bytes in
    // all. Nothing here limits the size; a payload of kMaxFrame bytes or more fails the receiving
    // decoder.
    w.U32(static_cast<uint32_t>(payload.size() + 1)).U8(static_cast<uint8_t>(kind));
    std::vector<uint8_t> bytes = w.Take();
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return bytes;
}

std::vector<uint8_t> MakeFrame(const Frame& frame) {
    return MakeFrame(frame.kind, frame.payload);
}

void FrameDecoder::Feed(std::span<const uint8_t> bytes) {
    if (Failed()) {
        return;
    }
    // What was handed out already is dropped before the buffer grows.
    if (m_nStart > 0 && m_nStart * 2 >= m_Buffer.size()) {
        // Erasing only once at least half is used keeps the moving cheap: with 600 of 1000 bytes
        // consumed, 400 move; with 100 consumed, nothing does yet.
        m_Buffer.erase(m_Buffer.begin(), m_Buffer.begin() + static_cast<std::ptrdiff_t>(m_nStart));
        m_nStart = 0;
    }
    m_Buffer.insert(m_Buffer.end(), bytes.begin(), bytes.end());
}

std::optional<Frame> FrameDecoder::Next() {
    if (Failed() || Pending() < 4) {
        return std::nullopt;
    }
    const std::span<const uint8_t> rest(m_Buffer.data() + m_nStart, Pending());
    PayloadReader header(rest.first(4));
    const uint32_t length = header.U32();
    if (length == 0 || length > kMaxFrame) {
        m_Error = "frame length " + std::to_string(length);
        return std::nullopt;
    }
    if (rest.size() - 4 < length) {
        return std::nullopt;
    }
    const uint8_t kind = rest[4];
    if (!KnownKind(kind)) {
        m_Error = "frame kind " + std::to_string(kind);
        return std::nullopt;
    }
    Frame frame{static_cast<FrameKind>(kind), Copy(rest.subspan(5, length - 1))};
    m_nStart += 4 + length;
    if (m_nStart == m_Buffer.size()) {
        // A large frame's room is given back once it is read, not kept for the connection's life.
        if (m_Buffer.capacity() > kKeptCapacity) {
            std::vector<uint8_t>().swap(m_Buffer);
        }
        m_Buffer.clear();
        m_nStart = 0;
    }
    return frame;
}

std::vector<uint8_t> Encode(const Hello& hello) {
    return PayloadWriter()
        .U16(hello.version)
        .Text(hello.name)
        .Text(hello.key)
        .U8(hello.rejoin ? 1 : 0)
        .Take();
}

std::vector<uint8_t> Encode(const Welcome& welcome) {
    return PayloadWriter().U16(welcome.version).I32(welcome.role).Take();
}

std::vector<uint8_t> Encode(const TeamMessage& message) {
    return PayloadWriter().Bytes(message.body).Text(message.line).Take();
}

std::vector<uint8_t> Encode(const ActionMessage& action) {
    return PayloadWriter().U16(action.code).I32(action.channel).Bytes(action.data).Text(action.line).Take();
}

std::vector<uint8_t> EncodeText(const std::string& text) {
    return PayloadWriter().Text(text).Take();
}

std::vector<uint8_t> EncodeToken(uint32_t token) {
    return PayloadWriter().U32(token).Take();
}

std::optional<Hello> ReadHello(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    Hello hello;
    hello.version = r.U16();
    hello.name = r.Text(kMaxNameBytes);
    hello.key = r.Text(kMaxKeyBytes);
    const uint8_t rejoin = r.U8();
    hello.rejoin = rejoin == 1;
    // The version is not judged here; any value is passed on to the caller.
    if (!r.Done() || hello.name.empty() || rejoin > 1) {
        return std::nullopt;
    }
    return hello;
}

std::optional<Welcome> ReadWelcome(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    Welcome welcome;
    welcome.version = r.U16();
    welcome.role = r.I32();
    return r.Done() ? std::optional(welcome) : std::nullopt;
}

std::optional<TeamMessage> ReadTeamMessage(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    TeamMessage message;
    message.body = Copy(r.Bytes(kMaxBodyBytes));
    message.line = r.Text(kMaxLineBytes);
    // A team message needs a body, whereas ReadAction accepts empty data.
    if (!r.Done() || message.body.empty()) {
        return std::nullopt;
    }
    return message;
}

std::optional<ActionMessage> ReadAction(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    ActionMessage action;
    action.code = r.U16();
    action.channel = r.I32();
    action.data = Copy(r.Bytes(kMaxBodyBytes));
    action.line = r.Text(kMaxLineBytes);
    return r.Done() ? std::optional(std::move(action)) : std::nullopt;
}

std::optional<std::string> ReadText(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    std::string text = r.Text(kMaxLineBytes);
    return r.Done() ? std::optional(std::move(text)) : std::nullopt;
}

std::optional<uint32_t> ReadToken(std::span<const uint8_t> payload) {
    PayloadReader r(payload);
    const uint32_t token = r.U32();
    return r.Done() ? std::optional(token) : std::nullopt;
}

bool IsRequestSize(size_t size) {
    // A request has no inner length word, so its size can only be checked from outside.
    return size >= 3 && size <= kMaxBodyBytes;
}

} // namespace sandbox::net

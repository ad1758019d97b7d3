/*
 * Builds a request in place: the constructor sizes the zeroed buffer from the wire table and
 * writes type and subtype, and the setters find their field by key, so they can be chained in any
 * order.
 */
#include "sandbox/net/TeamRequest.h"

#include <algorithm>

namespace sandbox::net {

TeamRequest::TeamRequest(wire::SubType type)
    : m_Layout(wire::Get(wire::Dir::Out, type)), m_Bytes(2 + m_Layout.length.nBytes) {
    m_Bytes[0] = wire::kTeamMessageType & 0xFF;
    m_Bytes[1] = wire::kTeamMessageType >> 8;
    m_Bytes[2] = type;
}

TeamRequest& TeamRequest::I32(std::string_view key, int32_t value) {
    // Table offsets leave out the two-byte type word. The low byte goes first: 0x01020304 is
    // stored as 04 03 02 01.
    const size_t at = 2 + m_Layout.At(key).nOffset;
    for (size_t i = 0; i < 4; ++i) {
        m_Bytes[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * i));
    }
    return *this;
}

TeamRequest& TeamRequest::U8(std::string_view key, uint8_t value) {
    m_Bytes[2 + m_Layout.At(key).nOffset] = value;
    return *this;
}

TeamRequest& TeamRequest::Name(std::string_view key, std::string_view gbk) {
    const wire::Field& field = m_Layout.At(key);
    const size_t width = wire::kNameWidth - (field.kind == wire::Kind::Name31 ? 1 : 0);
    const size_t count = std::min(gbk.size(), width);
    std::copy_n(gbk.begin(), count, m_Bytes.begin() + static_cast<std::ptrdiff_t>(2 + field.nOffset));
    return *this;
}

} // namespace sandbox::net

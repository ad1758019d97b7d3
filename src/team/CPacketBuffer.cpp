/*
 * Collects a message front to back; the typed appends encode their value first and then go through
 * Append, which holds the one bounds check.
 */
#include "team/CPacketBuffer.h"

#include "common/ByteOrder.h"

#include <cstring>

CPacketBuffer::CPacketBuffer() {
    std::memset(m_aBytes, 0, sizeof(m_aBytes));
}

bool CPacketBuffer::Append(const void* bytes, int32_t count) {
    // The sum is taken in 64 bits, so a huge count cannot wrap: with 2040 bytes used, 8 more fit
    // and 9 are refused.
    if (count < 0 || (count > 0 && bytes == nullptr) ||
        static_cast<int64_t>(m_nUsed) + count > kMaxTeamMessage) {
        return false;
    }
    if (count > 0) {
        std::memcpy(m_aBytes + m_nUsed, bytes, static_cast<size_t>(count));
    }
    m_nUsed += count;
    return true;
}

bool CPacketBuffer::AppendU16(uint16_t value) {
    uint8_t bytes[2];
    StoreU16(bytes, value);
    return Append(bytes, sizeof(bytes));
}

bool CPacketBuffer::AppendI32(int32_t value) {
    uint8_t bytes[4];
    StoreI32(bytes, value);
    return Append(bytes, sizeof(bytes));
}

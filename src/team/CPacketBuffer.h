#pragma once

#include "team/WireLayout.h"

#include <cstdint>

// 2048 bytes, zeroed when made, filled from the front. An append that would not fit is refused and
// leaves the buffer as it was.
class CPacketBuffer {
public:
    CPacketBuffer();

    bool Append(const void* bytes, int32_t count);
    bool AppendU16(uint16_t value);
    bool AppendI32(int32_t value);

    const uint8_t* Data() const { return m_aBytes; }
    int32_t Used() const { return m_nUsed; }

private:
    uint8_t m_aBytes[kMaxTeamMessage];
    int32_t m_nUsed = 0;
};

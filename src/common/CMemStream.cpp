/*
 * Bounds-checked reads, writes and moves over a caller's buffer share one position, which stays
 * between 0 and the capacity; a call that fails leaves it where it was.
 */
#include "common/CMemStream.h"

#include <cstring>

CMemStream::CMemStream(void* buffer, int32_t capacity)
    : m_pBuffer(buffer != nullptr && capacity >= 1 ? static_cast<uint8_t*>(buffer) : nullptr),
      m_nCapacity(buffer != nullptr && capacity >= 1 ? capacity : 0) {}

bool CMemStream::Fits(int32_t count) const {
    // The sum is taken in 64 bits, as position plus count could overflow int32_t. An empty stream
    // has capacity 0, so its null buffer never reaches memcpy.
    return count >= 1 && static_cast<int64_t>(m_nPos) + count <= m_nCapacity;
}

int32_t CMemStream::Write(const void* source, int32_t count) {
    if (source == nullptr || !Fits(count)) {
        return 0;
    }
    std::memcpy(m_pBuffer + m_nPos, source, static_cast<size_t>(count));
    m_nPos += count;
    return 1;
}

int32_t CMemStream::Read(void* destination, int32_t count) {
    if (destination == nullptr || !Fits(count)) {
        return 0;
    }
    std::memcpy(destination, m_pBuffer + m_nPos, static_cast<size_t>(count));
    m_nPos += count;
    return 1;
}

uint8_t* CMemStream::GetCurrent() {
    return m_pBuffer == nullptr ? nullptr : m_pBuffer + m_nPos;
}

int32_t CMemStream::Skip(int32_t delta) {
    const int64_t target = static_cast<int64_t>(m_nPos) + delta;
    // The end is a valid target: with capacity 10 and position 8, a delta of 2 returns 8, while 3
    // returns -1.
    if (target < 0 || target > m_nCapacity) {
        return -1;
    }
    const int32_t before = m_nPos;
    m_nPos = static_cast<int32_t>(target);
    return before;
}

int32_t CMemStream::Seek(int32_t position) {
    if (position < 0 || position > m_nCapacity) {
        return -1;
    }
    const int32_t before = m_nPos;
    m_nPos = position;
    return before;
}

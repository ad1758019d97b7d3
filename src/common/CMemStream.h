#pragma once

#include "common/IByteStream.h"

// IByteStream over a fixed buffer it does not own. A null buffer or a capacity below 1 gives an
// empty stream.
class CMemStream final : public IByteStream {
public:
    CMemStream(void* buffer, int32_t capacity);

    int32_t Write(const void* source, int32_t count) override;
    int32_t Read(void* destination, int32_t count) override;
    uint8_t* GetCurrent() override;
    int32_t Skip(int32_t delta) override;
    int32_t Seek(int32_t position) override;
    int32_t Tell() override { return m_nPos; }
    int32_t Remaining() override { return m_nCapacity - m_nPos; }

private:
    bool Fits(int32_t count) const;

    int32_t m_nPos = 0;
    uint8_t* m_pBuffer;
    int32_t m_nCapacity;
};

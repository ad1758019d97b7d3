#pragma once

#include <cstdint>

// A stream over a caller's buffer, for requests assembled piece by piece.
class IByteStream {
public:
    // 1 after copying count bytes at the position; 0 and nothing written when the source is null,
    // count is below 1 or the bytes would not fit.
    virtual int32_t Write(const void* source, int32_t count) = 0;
    virtual int32_t Read(void* destination, int32_t count) = 0;
    virtual uint8_t* GetCurrent() = 0;
    // The position before the move, or -1 and no move when it would leave the buffer.
    virtual int32_t Skip(int32_t delta) = 0;
    // The old position, or -1 when the position is outside the buffer.
    virtual int32_t Seek(int32_t position) = 0;
    virtual int32_t Tell() = 0;
    virtual int32_t Remaining() = 0;
    virtual ~IByteStream() = default;
};

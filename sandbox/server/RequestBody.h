#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace sandbox {

// The body of a request as the server reads it: little-endian fields at fixed offsets. A read
// beyond the body gives 0 (or an empty name); the server checks each request's length first.
class RequestBody {
public:
    explicit RequestBody(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    size_t Size() const { return m_Bytes.size(); }
    uint8_t U8(size_t at) const { return at < m_Bytes.size() ? m_Bytes[at] : 0; }
    uint16_t U16(size_t at) const;
    int32_t I32(size_t at) const;
    // A 32-byte name field up to its first NUL: the GBK bytes.
    std::string Name(size_t at) const;

private:
    std::span<const uint8_t> m_Bytes;
};

} // namespace sandbox

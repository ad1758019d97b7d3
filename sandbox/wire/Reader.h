#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace sandbox::wire {

// Every name field: the GBK bytes, NUL-padded when shorter.
constexpr size_t kNameWidth = 32;

// Little-endian reads at offsets into bytes; a read beyond them gives 0, or an empty name.
class Reader {
public:
    explicit Reader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    std::span<const uint8_t> Bytes() const { return m_Bytes; }
    size_t Size() const { return m_Bytes.size(); }
    uint8_t U8(size_t at) const { return at < m_Bytes.size() ? m_Bytes[at] : 0; }
    uint16_t U16(size_t at) const;
    uint32_t U32(size_t at) const;
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    // A name field up to its first NUL.
    std::string_view Name(size_t at) const;

private:
    std::span<const uint8_t> m_Bytes;
};

} // namespace sandbox::wire

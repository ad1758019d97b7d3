#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox::net {

// Writes the fields of a frame's payload: integers little-endian, texts and byte strings with a
// 16-bit length before them.
class PayloadWriter {
public:
    PayloadWriter& U8(uint8_t value);
    PayloadWriter& U16(uint16_t value);
    PayloadWriter& U32(uint32_t value);
    PayloadWriter& I32(int32_t value) { return U32(static_cast<uint32_t>(value)); }
    // At most 65 535 bytes; a longer text is a fault of the caller's code and ends the program.
    PayloadWriter& Bytes(std::span<const uint8_t> bytes);
    PayloadWriter& Text(std::string_view text);

    const std::vector<uint8_t>& Data() const { return m_Data; }
    std::vector<uint8_t> Take() { return std::move(m_Data); }

private:
    std::vector<uint8_t> m_Data;
};

// Reads a payload field by field. A field that does not fit, or a length above the bound the
// caller gives, fails the reader: every later field reads as 0 or empty and Ok() stays false.
class PayloadReader {
public:
    explicit PayloadReader(std::span<const uint8_t> bytes) : m_Bytes(bytes) {}

    uint8_t U8();
    uint16_t U16();
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    std::span<const uint8_t> Bytes(size_t maxLength);
    std::string Text(size_t maxLength);

    // Every field fitted, and nothing is left over.
    bool Done() const { return m_bOk && m_nAt == m_Bytes.size(); }
    bool Ok() const { return m_bOk; }

private:
    bool Need(size_t count);

    std::span<const uint8_t> m_Bytes;
    size_t m_nAt = 0;
    bool m_bOk = true;
};

} // namespace sandbox::net

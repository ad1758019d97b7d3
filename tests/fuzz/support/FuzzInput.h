#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fuzz {

// Reads a fuzz input front to back. Past the end every read gives zeros or nothing, so a target
// decodes any input without checking lengths itself.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size) : m_pData(data), m_nSize(size) {}

    bool Empty() const { return m_nAt >= m_nSize; }
    size_t Remaining() const { return m_nSize - m_nAt; }

    uint8_t U8() { return Empty() ? 0 : m_pData[m_nAt++]; }
    uint16_t U16() {
        const uint16_t low = U8();
        return static_cast<uint16_t>(low | (U8() << 8));
    }
    int32_t I32() {
        const uint32_t low = U16();
        return static_cast<int32_t>(low | (static_cast<uint32_t>(U16()) << 16));
    }
    // Up to n bytes: fewer when the input ends first.
    std::vector<uint8_t> Bytes(size_t n) {
        const size_t taken = n < Remaining() ? n : Remaining();
        std::vector<uint8_t> out(m_pData + m_nAt, m_pData + m_nAt + taken);
        m_nAt += taken;
        return out;
    }
    std::string Text(size_t n) {
        const std::vector<uint8_t> bytes = Bytes(n);
        return std::string(bytes.begin(), bytes.end());
    }

private:
    const uint8_t* m_pData;
    size_t m_nSize;
    size_t m_nAt = 0;
};

// Writes inputs in the layout FuzzInput reads, for the seed maker.
class FuzzOutput {
public:
    FuzzOutput& U8(uint32_t v) {
        m_Bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    FuzzOutput& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    FuzzOutput& I32(int32_t v) {
        const auto u = static_cast<uint32_t>(v);
        return U16(u).U16(u >> 16);
    }
    FuzzOutput& Bytes(const std::vector<uint8_t>& bytes) {
        m_Bytes.insert(m_Bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }

    const std::vector<uint8_t>& Data() const { return m_Bytes; }
    bool IsEmpty() const { return m_Bytes.empty(); }

private:
    std::vector<uint8_t> m_Bytes;
};

} // namespace fuzz

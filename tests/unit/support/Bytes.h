#pragma once

#include "sandbox/text/Gbk.h"
#include "tavrel/TeamMemberInfo.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace test {

// Builds a message body byte by byte, little-endian, from the tests' own reading of the layouts.
class Bytes {
public:
    Bytes& U8(uint32_t v) {
        m_Data.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Bytes& U16(uint32_t v) { return U8(v).U8(v >> 8); }
    Bytes& I32(int64_t v) {
        const auto u = static_cast<uint32_t>(v);
        return U16(u).U16(u >> 16);
    }
    Bytes& Zeros(size_t n) {
        m_Data.insert(m_Data.end(), n, 0);
        return *this;
    }
    // A GBK text from UTF-8, NUL-padded into a field of that width (cut when longer).
    Bytes& Field(std::string_view utf8, size_t width = 32) {
        std::string gbk = sandbox::Utf8ToGbk(utf8).value_or("");
        gbk.resize(width, '\0');
        m_Data.insert(m_Data.end(), gbk.begin(), gbk.end());
        return *this;
    }
    Bytes& Raw(std::string_view bytes) {
        m_Data.insert(m_Data.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Bytes& Member(const TeamMemberInfo& m) {
        const auto* p = reinterpret_cast<const uint8_t*>(&m);
        m_Data.insert(m_Data.end(), p, p + sizeof(m));
        return *this;
    }

    const std::vector<uint8_t>& Data() const { return m_Data; }
    operator const std::vector<uint8_t>&() const { return m_Data; }

private:
    std::vector<uint8_t> m_Data;
};

inline std::string Gbk(std::string_view utf8) {
    return sandbox::Utf8ToGbk(utf8).value_or("");
}

} // namespace test

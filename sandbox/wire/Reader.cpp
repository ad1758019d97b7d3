#include "sandbox/wire/Reader.h"

#include <algorithm>

namespace sandbox::wire {

uint16_t Reader::U16(size_t at) const {
    return static_cast<uint16_t>(U8(at) | U8(at + 1) << 8);
}

uint32_t Reader::U32(size_t at) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(U8(at + i)) << (8 * i);
    }
    return value;
}

std::string_view Reader::Name(size_t at) const {
    if (at >= m_Bytes.size()) {
        return {};
    }
    const auto* first = reinterpret_cast<const char*>(m_Bytes.data() + at);
    const size_t width = std::min(kNameWidth, m_Bytes.size() - at);
    return {first, static_cast<size_t>(std::find(first, first + width, '\0') - first)};
}

} // namespace sandbox::wire

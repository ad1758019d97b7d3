#include "sandbox/server/RequestBody.h"

#include <algorithm>

namespace sandbox {

namespace {

constexpr size_t kNameWidth = 32;

} // namespace

uint16_t RequestBody::U16(size_t at) const {
    return static_cast<uint16_t>(U8(at) | U8(at + 1) << 8);
}

int32_t RequestBody::I32(size_t at) const {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) {
        value |= static_cast<uint32_t>(U8(at + i)) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

std::string RequestBody::Name(size_t at) const {
    if (at >= m_Bytes.size()) {
        return {};
    }
    const auto first = m_Bytes.begin() + static_cast<std::ptrdiff_t>(at);
    const auto end = first + static_cast<std::ptrdiff_t>(std::min(kNameWidth, m_Bytes.size() - at));
    return {first, std::find(first, end, uint8_t{0})};
}

} // namespace sandbox

/*
 * Builds integers from single bytes read through the bounds-checked U8, and cuts fixed-width names
 * at their first NUL.
 */
#include "sandbox/wire/Reader.h"

#include "sandbox/wire/LittleEndian.h"

#include <algorithm>

namespace sandbox::wire {

// Byte by byte, so that a field past the end reads as zeros.
uint16_t Reader::U16(size_t at) const {
    const uint8_t bytes[] = {U8(at), U8(at + 1)};
    return LoadLittleEndian<uint16_t>(bytes);
}

uint32_t Reader::U32(size_t at) const {
    const uint8_t bytes[] = {U8(at), U8(at + 1), U8(at + 2), U8(at + 3)};
    return LoadLittleEndian<uint32_t>(bytes);
}

std::string_view Reader::Name(size_t at) const {
    if (at >= m_Bytes.size()) {
        return {};
    }
    const auto* first = reinterpret_cast<const char*>(m_Bytes.data() + at);
    // Bytes that end inside the field narrow it. Without a NUL, find returns the end, so the whole
    // width is the name.
    const size_t width = std::min(kNameWidth, m_Bytes.size() - at);
    return {first, static_cast<size_t>(std::find(first, first + width, '\0') - first)};
}

} // namespace sandbox::wire

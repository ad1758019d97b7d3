#include "common/FixedText.h"

#include <cstring>

size_t FieldLength(const char* field, size_t width) {
    const void* nul = std::memchr(field, '\0', width);
    return nul == nullptr ? width : static_cast<size_t>(static_cast<const char*>(nul) - field);
}

void CopyToField(char* field, const char* text, size_t width) {
    size_t length = text == nullptr ? 0 : FieldLength(text, width);
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    std::memset(field + length, 0, width - length);
}

CLineBuffer& CLineBuffer::Append(const char* text) {
    if (text == nullptr) {
        return *this;
    }
    return AppendBytes(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

CLineBuffer& CLineBuffer::AppendField(const char* field, size_t width) {
    return AppendBytes(reinterpret_cast<const uint8_t*>(field), FieldLength(field, width));
}

CLineBuffer& CLineBuffer::AppendBytes(const uint8_t* bytes, size_t length) {
    const size_t room = kLineBufferSize - 1 - m_nLength;
    size_t take = 0;
    // Walk whole characters: a GBK lead byte (0x81 to 0xFE) and its trail byte travel together.
    while (take < length && bytes[take] != 0) {
        const bool pair =
            bytes[take] >= 0x81 && bytes[take] <= 0xFE && take + 1 < length && bytes[take + 1] != 0;
        const size_t step = pair ? 2 : 1;
        if (take + step > room) {
            break;
        }
        take += step;
    }
    std::memcpy(m_szText + m_nLength, bytes, take);
    m_nLength += take;
    m_szText[m_nLength] = '\0';
    return *this;
}

/*
 * Measures, cuts and copies fixed-width fields and GBK text. WholeLength walks from the start of
 * the text, because a trail byte can also have a lead byte's value and only the walk tells which
 * it is. NameLength finds a field's end and then cuts with WholeLength. The appending methods of
 * CLineBuffer all end in AppendWithin, which does the cutting and keeps the buffer terminated.
 */
#include "common/FixedText.h"

#include <cstring>

namespace {

// Bytes of the character that starts at text[at], within length.
size_t CharacterAt(const uint8_t* text, size_t at, size_t length) {
    // A lead byte without a valid trail counts as one byte, so a walk over malformed text still
    // advances.
    if (IsGbkLead(text[at]) && at + 1 < length && IsGbkTrail(text[at + 1])) {
        return 2;
    }
    return 1;
}

} // namespace

size_t WholeLength(const char* text, size_t length) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    size_t at = 0;
    while (at < length) {
        // A lead byte in the last place waits for a trail beyond the text.
        if (IsGbkLead(bytes[at]) && at + 1 == length) {
            break;
        }
        at += CharacterAt(bytes, at, length);
    }
    return at;
}

void EndAtWholeCharacter(char* text) {
    text[WholeLength(text, std::strlen(text))] = '\0';
}

size_t FieldLength(const char* field, size_t width) {
    const void* nul = std::memchr(field, '\0', width);
    return nul == nullptr ? width : static_cast<size_t>(static_cast<const char*>(nul) - field);
}

size_t NameLength(const char* field, size_t width) {
    return WholeLength(field, FieldLength(field, width));
}

void CopyToField(char* field, const char* text, size_t width) {
    size_t length = text == nullptr ? 0 : FieldLength(text, width);
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    // Text that fills the width leaves nothing to pad, so the field then has no NUL.
    std::memset(field + length, 0, width - length);
}

void CopyWholeToField(char* field, const char* text, size_t width) {
    size_t length = text == nullptr ? 0 : NameLength(text, width);
    if (length > 0) {
        std::memcpy(field, text, length);
    }
    std::memset(field + length, 0, width - length);
}

void BlankSplitCharacter(char* text, size_t column) {
    const size_t whole = WholeLength(text, column);
    // With the bytes 41 81 40 and column 2, the whole length is 1, so the 81 becomes a space.
    if (whole < column) {
        text[whole] = ' ';
    }
}

CLineBuffer& CLineBuffer::Append(const char* text) {
    if (text == nullptr) {
        return *this;
    }
    return AppendBytes(reinterpret_cast<const uint8_t*>(text), std::strlen(text));
}

CLineBuffer& CLineBuffer::AppendLeaving(const char* text, size_t reserve) {
    if (text == nullptr) {
        return *this;
    }
    // One byte is set aside for the NUL. With 250 bytes held and a reserve of 3, room is 5 and the
    // piece gets 2; a reserve larger than the room gives it 0 instead of wrapping around.
    const size_t room = kLineBufferSize - 1 - m_nLength;
    return AppendWithin(reinterpret_cast<const uint8_t*>(text), std::strlen(text),
                        room > reserve ? room - reserve : 0);
}

CLineBuffer& CLineBuffer::AppendField(const char* field, size_t width) {
    return AppendBytes(reinterpret_cast<const uint8_t*>(field), NameLength(field, width));
}

CLineBuffer& CLineBuffer::AppendBytes(const uint8_t* bytes, size_t length) {
    return AppendWithin(bytes, length, kLineBufferSize - 1 - m_nLength);
}

CLineBuffer& CLineBuffer::AppendWithin(const uint8_t* bytes, size_t length, size_t room) {
    const void* nul = std::memchr(bytes, '\0', length);
    if (nul != nullptr) {
        length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes);
    }
    // Runs after the cut at the NUL, so a lead byte just before that NUL is dropped too.
    length = WholeLength(reinterpret_cast<const char*>(bytes), length);
    size_t take = 0;
    while (take < length) {
        const size_t step = CharacterAt(bytes, take, length);
        // With one byte of room left, a two-byte character ends the loop, even if a single byte
        // after it would fit.
        if (take + step > room) {
            break;
        }
        take += step;
    }
    std::memcpy(m_szText + m_nLength, bytes, take);
    m_nLength += take;
    // take never exceeds room, so m_nLength is at most 255 and the NUL has its place.
    m_szText[m_nLength] = '\0';
    return *this;
}

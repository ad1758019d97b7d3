#pragma once

#include <cstddef>
#include <cstdint>

// Fixed text fields (32-byte names) and bounded chat lines.

constexpr size_t kNameFieldSize = 32;
constexpr size_t kLineBufferSize = 256;

// Bytes of a fixed field up to its first NUL, at most width: a name that fills its field has no NUL.
size_t FieldLength(const char* field, size_t width = kNameFieldSize);

// Copies text up to its NUL, at most width bytes, and pads the rest of the field with NULs.
void CopyToField(char* field, const char* text, size_t width = kNameFieldSize);

// A chat line built piece by piece in a 256-byte buffer: at most 255 bytes and a NUL, whatever is
// appended. Pieces are never used as formats.
class CLineBuffer {
public:
    CLineBuffer() { m_szText[0] = '\0'; }

    CLineBuffer& Append(const char* text);
    // At most width bytes of a fixed field, up to its first NUL.
    CLineBuffer& AppendField(const char* field, size_t width = kNameFieldSize);
    // At most length bytes, never splitting a GBK double-byte character at the end of the buffer;
    // a NUL among them ends the text.
    CLineBuffer& AppendBytes(const uint8_t* bytes, size_t length);

    const char* Text() const { return m_szText; }
    size_t Length() const { return m_nLength; }

private:
    char m_szText[kLineBufferSize];
    size_t m_nLength = 0;
};

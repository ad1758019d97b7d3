#pragma once

#include <cstddef>
#include <cstdint>

// Fixed text fields (32-byte names), bounded chat lines, and the one rule for GBK text: a byte
// from 0x81 to 0xFE leads a two-byte character when the byte after it can trail (0x40 to 0xFE but
// 0x7F); every other byte is a character of its own. Text the module builds, shows, sends or draws
// is cut only between characters.

constexpr size_t kNameFieldSize = 32;
constexpr size_t kLineBufferSize = 256;

inline bool IsGbkLead(uint8_t byte) {
    return byte >= 0x81 && byte <= 0xFE;
}

inline bool IsGbkTrail(uint8_t byte) {
    return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
}

// The longest start of text[0, length) that ends between two characters: a lead byte that would
// need the byte at length to trail it is left out.
size_t WholeLength(const char* text, size_t length);
// Ends a NUL-terminated text that was cut short (by snprintf, say) between two characters.
void EndAtWholeCharacter(char* text);

// Bytes of a fixed field up to its first NUL, at most width: a name that fills its field has no NUL.
size_t FieldLength(const char* field, size_t width = kNameFieldSize);
// The part of a received name field that is joined with other text: a longer name cut at the
// field's end may end in half a character, which is left out. Answers still send the whole field.
size_t NameLength(const char* field, size_t width = kNameFieldSize);

// Copies text up to its NUL, at most width bytes, and pads the rest of the field with NULs.
void CopyToField(char* field, const char* text, size_t width = kNameFieldSize);
// As CopyToField, cut between two characters: for text the module sends of its own.
void CopyWholeToField(char* field, const char* text, size_t width = kNameFieldSize);

// Blanks the lead byte of a character that a column starting at that byte would split.
void BlankSplitCharacter(char* text, size_t column);

// A chat line built piece by piece in a 256-byte buffer: at most 255 bytes and a NUL, whatever is
// appended, cut between two characters. Pieces are never used as formats.
class CLineBuffer {
public:
    CLineBuffer() { m_szText[0] = '\0'; }

    CLineBuffer& Append(const char* text);
    // As Append, leaving room for reserve more bytes: a long piece is cut so that the fixed text
    // after it still fits.
    CLineBuffer& AppendLeaving(const char* text, size_t reserve);
    // A name field: NameLength of it.
    CLineBuffer& AppendField(const char* field, size_t width = kNameFieldSize);
    // At most length bytes, as many whole characters as fit; a NUL among them ends the text, and a
    // lead byte that would need the byte at length is left out.
    CLineBuffer& AppendBytes(const uint8_t* bytes, size_t length);

    const char* Text() const { return m_szText; }
    size_t Length() const { return m_nLength; }

private:
    CLineBuffer& AppendWithin(const uint8_t* bytes, size_t length, size_t room);

    char m_szText[kLineBufferSize];
    size_t m_nLength = 0;
};

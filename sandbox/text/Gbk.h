#pragma once

#include "platform/gbk/GbkChar.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// The one rule of GBK text, the module's and the table's: a lead byte starts a two-byte character
// when the byte after it can trail; every other byte is a character of its own.
inline bool IsGbkLead(uint8_t byte) {
    return gbk::IsLeadByte(byte);
}
inline bool IsGbkTrail(uint8_t byte) {
    return gbk::IsTrailByte(byte);
}
// The bytes of the character that starts at text[at] (at below the size): 2 or 1.
size_t GbkCharLength(std::string_view text, size_t at);
// The longest start of the text, at most maxBytes long, that ends between two characters.
std::string_view CutGbk(std::string_view text, size_t maxBytes);

// UTF-8 text of a scenario to the GBK bytes the module works with; nullopt when the text cannot
// be converted.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// GBK bytes to UTF-8, exactly; nullopt when they are not GBK text.
std::optional<std::string> GbkToUtf8(std::string_view gbk);

// GBK bytes to UTF-8 for the trace, with the escapes \" \\ \r \n and \xNN for bytes that are not
// GBK. No quotes around it.
std::string GbkToTrace(std::string_view gbk);

// GBK bytes to UTF-8 as a person reads the text: no escapes, but \xNN for bytes that are not GBK.
std::string GbkToText(std::string_view gbk);

// GBK bytes to UTF-8 as a person reads the text on one line: GbkToText, but with \r, \n and \xNN
// for the control bytes, as the trace writes them.
std::string GbkToLine(std::string_view gbk);

// GbkToTrace in double quotes.
std::string QuoteGbk(std::string_view gbk);

// A UTF-8 text in double quotes, with \" and \\ for its quotes and backslashes, as a scenario and
// the trace write a value.
std::string QuoteText(std::string_view utf8);

// A 32-byte fixed text field: up to its first NUL, or all 32 bytes.
std::string_view FixedField(const char* field, size_t width);

// "LOW:HIGH", or "none" when both halves are all ones.
std::string FormatObjectId(uint32_t low, uint32_t high);

} // namespace sandbox

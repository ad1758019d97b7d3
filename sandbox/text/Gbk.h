#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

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

// A 32-byte fixed text field: up to its first NUL, or all 32 bytes.
std::string_view FixedField(const char* field, size_t width);

// "LOW:HIGH", or "none" when both halves are all ones.
std::string FormatObjectId(uint32_t low, uint32_t high);

} // namespace sandbox

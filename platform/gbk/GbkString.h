#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gbk {

// The code point of the UTF-8 sequence at text[at] (at < text.size()), moving at past it; nullopt,
// with at where it was, when it is not the shortest form of a Unicode scalar value.
std::optional<uint32_t> NextCodePoint(std::string_view text, size_t& at);

// UTF-8 text to GBK bytes; nullopt when it is not well-formed UTF-8 (overlong forms, surrogates
// and a sequence cut short included) or holds a character GBK lacks.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// GBK bytes to UTF-8; nullopt when a byte or a pair is no GBK character, or the text ends after a
// lead byte.
std::optional<std::string> GbkToUtf8(std::string_view gbk);

} // namespace gbk

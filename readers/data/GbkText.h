#pragma once

// The module's texts are GBK; the data files and most clients' own texts are UTF-8.

#include <optional>
#include <string>
#include <string_view>

namespace tavrel::data {

// UTF-8 text to the GBK bytes the module works with; nullopt when the text cannot be converted.
std::optional<std::string> Utf8ToGbk(std::string_view utf8);

// GBK bytes to UTF-8, exactly; nullopt when they are not GBK text.
std::optional<std::string> GbkToUtf8(std::string_view gbk);

} // namespace tavrel::data

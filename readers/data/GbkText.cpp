/*
 * Passes both conversions straight to the gbk functions of the same names, adding nothing.
 */
#include "data/GbkText.h"

#include "platform/gbk/GbkString.h"

namespace tavrel::data {

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    return gbk::Utf8ToGbk(utf8);
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    return gbk::GbkToUtf8(gbk);
}

} // namespace tavrel::data

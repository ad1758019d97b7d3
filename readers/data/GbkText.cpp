#include "data/GbkText.h"

#include <cerrno>
#include <iconv.h>

namespace tavrel::data {

namespace {

// The whole input converted, or nullopt when any of it is invalid or incomplete. glibc knows the
// code page by both names; older installations may lack one of them.
std::optional<std::string> Convert(std::string_view input, bool toGbk) {
    iconv_t cd = reinterpret_cast<iconv_t>(-1);
    for (const char* name : {"GBK", "CP936"}) {
        cd = toGbk ? iconv_open(name, "UTF-8") : iconv_open("UTF-8", name);
        if (cd != reinterpret_cast<iconv_t>(-1)) {
            break;
        }
    }
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        return std::nullopt;
    }
    std::optional<std::string> output(std::in_place);
    char buffer[256];
    char* in = const_cast<char*>(input.data());
    size_t inLeft = input.size();
    while (inLeft > 0) {
        char* out = buffer;
        size_t outLeft = sizeof(buffer);
        const size_t result = iconv(cd, &in, &inLeft, &out, &outLeft);
        output->append(buffer, static_cast<size_t>(out - buffer));
        if (result == static_cast<size_t>(-1) && errno != E2BIG) {
            output.reset();
            break;
        }
    }
    iconv_close(cd);
    return output;
}

} // namespace

std::optional<std::string> Utf8ToGbk(std::string_view utf8) {
    return Convert(utf8, true);
}

std::optional<std::string> GbkToUtf8(std::string_view gbk) {
    return Convert(gbk, false);
}

} // namespace tavrel::data

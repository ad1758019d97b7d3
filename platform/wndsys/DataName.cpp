/*
 * Brings a data file name into one relative form by splitting it at either kind of slash and
 * joining the parts again, or returns an empty string when it refuses the name.
 */
#include "platform/wndsys/DataName.h"

#include <cstring>
#include <string_view>

namespace wndsys {

std::string NormaliseDataName(const char* name) {
    if (name == nullptr || name[0] == '\0' || name[0] == '/' || name[0] == '\\' ||
        std::strchr(name, ':') != nullptr) {
        return {};
    }
    std::string result;
    std::string_view rest(name);
    while (!rest.empty()) {
        const size_t end = rest.find_first_of("/\\");
        const std::string_view part = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part == "..") {
            return {};
        }
        // Doubled slashes leave empty parts, so "Data\.\Scp//Team.res" becomes
        // "Data/Scp/Team.res".
        if (part.empty() || part == ".") {
            continue;
        }
        if (!result.empty()) {
            result += '/';
        }
        result += part;
    }
    return result;
}

} // namespace wndsys

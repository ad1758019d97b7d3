#include "sandbox/data/DataFile.h"

#include "platform/wndsys/DataName.h"

#include <fstream>
#include <iterator>
#include <sstream>

namespace sandbox {

std::optional<std::string> ResolveDataFile(const std::string& dataDir, std::string_view modulePath) {
    const std::string relative = wndsys::NormaliseDataName(std::string(modulePath).c_str());
    if (relative.empty()) {
        return std::nullopt;
    }
    return dataDir + "/" + relative;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

std::optional<std::string> TakeQuoted(std::string_view& text) {
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            ++i;
        }
        value += text[i];
    }
    return std::nullopt;
}

} // namespace sandbox

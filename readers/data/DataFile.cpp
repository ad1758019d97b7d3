/*
 * Turns a file name given by the module into a path under the data folder, reads a file whole as
 * bytes, and takes quoted texts apart, answering nullopt rather than a partial result.
 */
#include "data/DataFile.h"

#include "platform/wndsys/DataName.h"

#include <cstdio>

namespace tavrel::data {

std::optional<std::string> ResolveDataFile(const std::string& dataDir, std::string_view modulePath) {
    const std::string relative = wndsys::NormaliseDataName(std::string(modulePath).c_str());
    if (relative.empty()) {
        return std::nullopt;
    }
    return dataDir + "/" + relative;
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    // A read that fails part way (a folder, a device gone) is no file read whole.
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::string text;
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof(buffer), file)) > 0) {
        text.append(buffer, got);
    }
    // Asked before fclose, as the stream cannot be used after it; a zero count from fread does not
    // by itself tell the end of the file from an error.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return text;
}

std::optional<std::string> TakeQuoted(std::string_view& text) {
    std::string value;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            text.remove_prefix(i + 1);
            return value;
        }
        // The backslash is skipped and the character after it kept, so \" gives a quote, while the
        // backslash in Data\Scp stays.
        if (c == '\\' && i + 1 < text.size() && (text[i + 1] == '"' || text[i + 1] == '\\')) {
            ++i;
        }
        value += text[i];
    }
    return std::nullopt;
}

} // namespace tavrel::data

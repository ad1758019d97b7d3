#include "sandbox/text/FileText.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace sandbox {

std::optional<std::string> ReadFileText(const std::string& path, std::string& reason) {
    std::error_code error;
    // A folder opens as a stream on some systems and reads as nothing: say what it is.
    if (std::filesystem::is_directory(path, error)) {
        reason = std::strerror(EISDIR);
        return std::nullopt;
    }
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        reason = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        reason = errno != 0 ? std::strerror(errno) : "reading it failed";
        return std::nullopt;
    }
    return text.str();
}

} // namespace sandbox

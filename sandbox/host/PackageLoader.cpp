#include "sandbox/host/PackageLoader.h"

#include <fstream>

namespace sandbox {

namespace {

constexpr std::string_view kHeaderPrefix = "tavrel-ui-package key=";

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The key of the package's header line, or nullopt when the file has no valid header.
std::optional<std::string> ReadHeaderKey(std::istream& in) {
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text = Trim(line);
        if (text.empty() || text.front() == '#') {
            continue;
        }
        if (text.substr(0, kHeaderPrefix.size()) != kHeaderPrefix) {
            return std::nullopt;
        }
        return std::string(text.substr(kHeaderPrefix.size()));
    }
    return std::nullopt;
}

} // namespace

IResObject* UIPackage::GetDescription(int32_t /*number*/) {
    return nullptr;
}

std::optional<std::string> PackageLoader::Resolve(std::string_view modulePath) const {
    std::string relative(modulePath);
    for (char& c : relative) {
        if (c == '\\') {
            c = '/';
        }
    }
    // A drive letter is as absolute as a leading slash.
    if (relative.empty() || relative.front() == '/' || relative.find(':') != std::string::npos) {
        return std::nullopt;
    }
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find('/', start), relative.size());
        if (relative.compare(start, end - start, "..") == 0) {
            return std::nullopt;
        }
        start = end + 1;
    }
    return m_strDataDir + "/" + relative;
}

IUIPackage* PackageLoader::OpenPackage(const char* path, int32_t /*reserved*/, const char* key) {
    if (path == nullptr || key == nullptr) {
        return nullptr;
    }
    const std::optional<std::string> file = Resolve(path);
    if (!file) {
        return nullptr;
    }
    std::ifstream in(*file);
    if (!in) {
        return nullptr;
    }
    const std::optional<std::string> fileKey = ReadHeaderKey(in);
    if (!fileKey || *fileKey != key) {
        return nullptr;
    }
    m_Packages.push_back(std::make_unique<UIPackage>());
    return m_Packages.back().get();
}

} // namespace sandbox

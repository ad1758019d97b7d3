/*
 * Reads a package file, has it parsed and checks its key before any of it becomes a package.
 * OpenPackage is Read followed by Keep, and each failure in Read leaves through Refuse, which
 * stores the reason and gives the nullopt together.
 */
#include "data/PackageLoader.h"

#include "data/DataFile.h"

namespace tavrel::data {

IUIPackage* PackageLoader::OpenPackage(const char* path, int32_t /*reserved*/, const char* key) {
    std::optional<PackageContents> contents = Read(path, key);
    return contents ? Keep(std::move(*contents)) : nullptr;
}

std::optional<PackageContents> PackageLoader::Read(const char* path, const char* key) {
    if (path == nullptr || key == nullptr) {
        return Refuse("no package path or key");
    }
    std::optional<std::string> file = m_strUseFile;
    // A file set by UseFile is opened as given, without going through Resolve.
    if (m_strUseFile.empty()) {
        file = Resolve(path);
        if (!file) {
            return Refuse(std::string(path) + ": not a path inside the data folder");
        }
    }
    const std::optional<std::string> text = ReadWholeFile(*file);
    if (!text) {
        return Refuse(*file + ": cannot be read");
    }
    PackageParser parser(*file);
    std::optional<PackageContents> contents = parser.Parse(*text);
    if (!contents) {
        return Refuse(parser.Error());
    }
    // Compared only once the whole file has parsed, so a syntax error is reported ahead of a wrong
    // key.
    if (contents->key != key) {
        return Refuse(*file + ":" + std::to_string(contents->keyLine) + ": the package's key '" +
                      contents->key + "' is not the module's");
    }
    m_strLastError.clear();
    return contents;
}

UIPackage* PackageLoader::Keep(PackageContents contents) {
    // The vector may move its unique_ptrs as it grows, but the packages themselves stay put, so
    // pointers handed out earlier remain good.
    m_Packages.push_back(std::make_unique<UIPackage>(std::move(contents.descriptions)));
    return m_Packages.back().get();
}

std::optional<std::string> PackageLoader::Resolve(std::string_view modulePath) const {
    return ResolveDataFile(m_strDataDir, modulePath);
}

std::optional<PackageContents> PackageLoader::Refuse(std::string reason) {
    m_strLastError = std::move(reason);
    return std::nullopt;
}

} // namespace tavrel::data

#pragma once

#include "data/PackageParser.h"
#include "data/UIPackage.h"
#include "host/DataServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tavrel::data {

// Opens the module's UI package from the data folder. The file is text (docs/ui-package.md): its
// first line that is neither blank nor a `#` comment is `tavrel-ui-package key=KEY`, and the
// window descriptions follow. A host that wants to change descriptions before the module sees
// them reads the contents itself (Read) and then hands them over (Keep).
class PackageLoader final : public IUIPackageLoader {
public:
    explicit PackageLoader(std::string dataDir) : m_strDataDir(std::move(dataDir)) {}

    // Null when the file is refused, missing, not a valid package or of another key; LastError()
    // then says why.
    IUIPackage* OpenPackage(const char* path, int32_t reserved, const char* key) override;

    // The contents of the package file, checked against the key; nullopt, with LastError() set,
    // where OpenPackage would answer null.
    std::optional<PackageContents> Read(const char* path, const char* key);
    // The package made of the contents, owned by the loader for as long as it lives: the module
    // keeps its pointer.
    UIPackage* Keep(PackageContents contents);

    // The file the module's path names inside the data folder ("Data\Scp\Team.res" to
    // DATA/Data/Scp/Team.res); nullopt for an absolute path or one that climbs out of the folder.
    std::optional<std::string> Resolve(std::string_view modulePath) const;
    // Reads this file instead of the one the module names; the key is still checked.
    void UseFile(std::string path) { m_strUseFile = std::move(path); }

    // The package opened last, or null.
    UIPackage* Package() const { return m_Packages.empty() ? nullptr : m_Packages.back().get(); }
    // Why the last Read or OpenPackage failed ("FILE:LINE: reason" for a parse error); empty after
    // one that succeeded.
    const std::string& LastError() const { return m_strLastError; }

private:
    std::optional<PackageContents> Refuse(std::string reason);

    std::string m_strDataDir;
    std::string m_strUseFile;
    std::string m_strLastError;
    std::vector<std::unique_ptr<UIPackage>> m_Packages;
};

} // namespace tavrel::data

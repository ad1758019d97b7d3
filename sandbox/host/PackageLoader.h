#pragma once

#include "host/DataServices.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// An opened UI package. It holds no window descriptions yet: every number answers null.
class UIPackage final : public IUIPackage {
public:
    IResObject* GetDescription(int32_t number) override;
};

// Opens the module's UI package from the data folder. The file is text: its first line that is
// neither blank nor a `#` comment is `tavrel-ui-package key=KEY`.
class PackageLoader final : public IUIPackageLoader {
public:
    explicit PackageLoader(std::string dataDir) : m_strDataDir(std::move(dataDir)) {}

    IUIPackage* OpenPackage(const char* path, int32_t reserved, const char* key) override;

    // The file the module's path names inside the data folder ("Data\Scp\Team.res" to
    // DATA/Data/Scp/Team.res); nullopt for an absolute path or one that climbs out of the folder.
    std::optional<std::string> Resolve(std::string_view modulePath) const;

private:
    std::string m_strDataDir;
    // Every package the module opened lives as long as the host: the module keeps its pointer.
    std::vector<std::unique_ptr<UIPackage>> m_Packages;
};

} // namespace sandbox

#pragma once

#include "host/DataServices.h"
#include "sandbox/data/ResDescription.h"

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// An opened UI package: its window descriptions by number.
class HostHooks;

class UIPackage final : public IUIPackage {
public:
    explicit UIPackage(std::map<int32_t, std::unique_ptr<ResDescription>> descriptions)
        : m_Descriptions(std::move(descriptions)) {}

    IResObject* GetDescription(int32_t number) override;

    // The numbers it describes, in ascending order.
    std::vector<int32_t> Numbers() const;

private:
    std::map<int32_t, std::unique_ptr<ResDescription>> m_Descriptions;
};

// Opens the module's UI package from the data folder. The file is text (docs/ui-package.md): its
// first line that is neither blank nor a `#` comment is `tavrel-ui-package key=KEY`, and the
// window descriptions follow.
class PackageLoader final : public IUIPackageLoader {
public:
    explicit PackageLoader(std::string dataDir) : m_strDataDir(std::move(dataDir)) {}
    // A loader of the host, whose hooks may play inside the module's call.
    PackageLoader(HostHooks& hooks, std::string dataDir)
        : m_pHooks(&hooks), m_strDataDir(std::move(dataDir)) {}

    // Null when the file is refused, missing, not a valid package or of another key; LastError()
    // then says why.
    IUIPackage* OpenPackage(const char* path, int32_t reserved, const char* key) override;

    // The file the module's path names inside the data folder ("Data\Scp\Team.res" to
    // DATA/Data/Scp/Team.res); nullopt for an absolute path or one that climbs out of the folder.
    std::optional<std::string> Resolve(std::string_view modulePath) const;

    // Changes to the packages opened from now on, for scenarios that take a window away or move it.
    // Packages already opened keep their descriptions: the module may hold them.
    void DropDescription(int32_t number);
    void OverrideRect(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Opens this host file instead of the one the module names; the key is still checked.
    void UseFile(std::string path);

    // The package opened last, or null.
    UIPackage* Package() const { return m_Packages.empty() ? nullptr : m_Packages.back().get(); }
    // Why the last OpenPackage answered null ("FILE:LINE: reason" for a parse error); empty after
    // one that succeeded.
    const std::string& LastError() const { return m_strLastError; }

private:
    IUIPackage* Open(const char* path, const char* key);
    IUIPackage* Refuse(std::string reason);

    HostHooks* m_pHooks = nullptr;
    std::string m_strDataDir;
    std::string m_strUseFile;
    std::set<int32_t> m_Dropped;
    std::map<int32_t, std::array<int32_t, 4>> m_Rects;
    std::string m_strLastError;
    // Every package the module opened lives as long as the host: the module keeps its pointer.
    std::vector<std::unique_ptr<UIPackage>> m_Packages;
};

} // namespace sandbox

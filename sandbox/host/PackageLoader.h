#pragma once

#include "data/PackageLoader.h"
#include "host/DataServices.h"

#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

namespace sandbox {

class HostHooks;

using tavrel::data::UIPackage;

// The host's UI package loader: the data library's, with the trace of each refusal, the hooks that
// play inside the module's call, and the scenarios' changes to the descriptions.
class PackageLoader final : public IUIPackageLoader {
public:
    explicit PackageLoader(std::string dataDir) : m_Reader(std::move(dataDir)) {}
    PackageLoader(HostHooks& hooks, std::string dataDir) : m_pHooks(&hooks), m_Reader(std::move(dataDir)) {}

    // Null when the file is refused, missing, not a valid package or of another key; LastError()
    // then says why.
    IUIPackage* OpenPackage(const char* path, int32_t reserved, const char* key) override;

    std::optional<std::string> Resolve(std::string_view modulePath) const {
        return m_Reader.Resolve(modulePath);
    }

    // Changes to the packages opened from now on, for scenarios that take a window away or move it.
    // Packages already opened keep their descriptions: the module may hold them.
    void DropDescription(int32_t number);
    void OverrideRect(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom);
    // Opens this host file instead of the one the module names; the key is still checked.
    void UseFile(std::string path) { m_Reader.UseFile(std::move(path)); }

    // The package opened last, or null.
    UIPackage* Package() const { return m_Reader.Package(); }
    // Why the last OpenPackage answered null ("FILE:LINE: reason" for a parse error); empty after
    // one that succeeded.
    const std::string& LastError() const { return m_Reader.LastError(); }

private:
    IUIPackage* Open(const char* path, const char* key);

    HostHooks* m_pHooks = nullptr;
    tavrel::data::PackageLoader m_Reader;
    std::set<int32_t> m_Dropped;
    std::map<int32_t, std::array<int32_t, 4>> m_Rects;
};

} // namespace sandbox

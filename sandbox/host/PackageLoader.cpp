/*
 * Opens packages through the data library's reader and applies the registered drops and rect
 * overrides before the reader keeps the result. Hooks play after that, whether the open succeeded
 * or not.
 */
#include "sandbox/host/PackageLoader.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"

namespace sandbox {

void PackageLoader::DropDescription(int32_t number) {
    m_Dropped.insert(number);
}

void PackageLoader::OverrideRect(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    // A second override for the same number replaces the first.
    m_Rects[number] = {left, top, right, bottom};
}

IUIPackage* PackageLoader::OpenPackage(const char* path, int32_t /*reserved*/, const char* key) {
    IUIPackage* package = Open(path, key);
    if (m_pHooks != nullptr) {
        m_pHooks->Served("package");
    }
    return package;
}

IUIPackage* PackageLoader::Open(const char* path, const char* key) {
    std::optional<tavrel::data::PackageContents> contents = m_Reader.Read(path, key);
    if (!contents) {
        if (m_pHooks != nullptr && m_pHooks->Tracing()) {
            m_pHooks->TraceCall("package refused " + QuoteText(m_Reader.LastError()));
        }
        return nullptr;
    }
    // Drops go first, so a number both dropped and overridden stays away: the lookup below no
    // longer finds it.
    for (const int32_t number : m_Dropped) {
        contents->descriptions.erase(number);
    }
    for (const auto& [number, rect] : m_Rects) {
        const auto it = contents->descriptions.find(number);
        if (it != contents->descriptions.end()) {
            it->second->SetProperty("rect", std::vector<int32_t>(rect.begin(), rect.end()));
        }
    }
    return m_Reader.Keep(std::move(*contents));
}

} // namespace sandbox

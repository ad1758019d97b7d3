#include "sandbox/host/PackageLoader.h"

#include "sandbox/data/DataFile.h"
#include "sandbox/data/PackageParser.h"
#include "sandbox/trace/HostHooks.h"
#include "toolkit/WinFunctions.h"

namespace sandbox {

namespace {

// The reason is the host's own text (UTF-8), quoted with the trace's escapes for quotes and
// backslashes.
std::string QuoteReason(std::string_view reason) {
    std::string quoted = "\"";
    for (const char c : reason) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        quoted += c;
    }
    return quoted + "\"";
}

} // namespace

IResObject* UIPackage::GetDescription(int32_t number) {
    const auto it = m_Descriptions.find(number);
    if (it == m_Descriptions.end()) {
        // The module asks only for the windows it builds, so an absent one refuses its start.
        const std::string line =
            "window refused " + std::to_string(number) + ": the package has no such window\n";
        WinOutputDebugString(line.c_str());
        return nullptr;
    }
    return it->second.get();
}

std::vector<int32_t> UIPackage::Numbers() const {
    std::vector<int32_t> numbers;
    for (const auto& [number, description] : m_Descriptions) {
        numbers.push_back(number);
    }
    return numbers;
}

std::optional<std::string> PackageLoader::Resolve(std::string_view modulePath) const {
    return ResolveDataFile(m_strDataDir, modulePath);
}

void PackageLoader::DropDescription(int32_t number) {
    m_Dropped.insert(number);
}

void PackageLoader::OverrideRect(int32_t number, int32_t left, int32_t top, int32_t right, int32_t bottom) {
    m_Rects[number] = {left, top, right, bottom};
}

void PackageLoader::UseFile(std::string path) {
    m_strUseFile = std::move(path);
}

IUIPackage* PackageLoader::OpenPackage(const char* path, int32_t /*reserved*/, const char* key) {
    IUIPackage* package = Open(path, key);
    if (m_pHooks != nullptr) {
        m_pHooks->Served("package");
    }
    return package;
}

IUIPackage* PackageLoader::Open(const char* path, const char* key) {
    if (path == nullptr || key == nullptr) {
        return Refuse("no package path or key");
    }
    std::optional<std::string> file = m_strUseFile;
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
    if (contents->key != key) {
        return Refuse(*file + ":" + std::to_string(contents->keyLine) + ": the package's key '" +
                      contents->key + "' is not the module's");
    }
    for (const int32_t number : m_Dropped) {
        contents->descriptions.erase(number);
    }
    for (const auto& [number, rect] : m_Rects) {
        const auto it = contents->descriptions.find(number);
        if (it != contents->descriptions.end()) {
            it->second->SetProperty("rect", std::vector<int32_t>(rect.begin(), rect.end()));
        }
    }
    m_strLastError.clear();
    m_Packages.push_back(std::make_unique<UIPackage>(std::move(contents->descriptions)));
    return m_Packages.back().get();
}

IUIPackage* PackageLoader::Refuse(std::string reason) {
    if (m_pHooks != nullptr && m_pHooks->Tracing()) {
        m_pHooks->TraceCall("package refused " + QuoteReason(reason));
    }
    m_strLastError = std::move(reason);
    return nullptr;
}

} // namespace sandbox

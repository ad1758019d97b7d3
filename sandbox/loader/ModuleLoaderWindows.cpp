// The module opened with LoadLibraryW.

#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/text/WideText.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace sandbox {

ModuleLoader::~ModuleLoader() {
    if (m_pHandle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(m_pHandle));
    }
}

bool ModuleLoader::Load(const std::string& path) {
    // A second Load lets go of the first library, so a pointer taken from Entry() before it must
    // not be called any more.
    if (m_pHandle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(m_pHandle));
        m_pHandle = nullptr;
        m_Entry = nullptr;
    }
    m_Error.clear();
    const std::optional<std::wstring> widePath = Utf16(path);
    if (!widePath) {
        m_Error = path + ": the path is not UTF-8";
        return false;
    }
    const HMODULE module = LoadLibraryW(widePath->c_str());
    if (module == nullptr) {
        m_Error = path + ": " + SystemErrorText(GetLastError());
        return false;
    }
    const FARPROC symbol = GetProcAddress(module, "CreateTavrel");
    if (symbol == nullptr) {
        // GetLastError is read before FreeLibrary, which may set an error of its own.
        m_Error = path + ": no CreateTavrel: " + SystemErrorText(GetLastError());
        FreeLibrary(module);
        return false;
    }
    // Stored only once the entry is found, so after a failed Load the handle and the entry are
    // both null and the destructor frees nothing.
    m_pHandle = module;
    // Through void (*)(), which stands for any function, as the compiler allows without a warning.
    m_Entry = reinterpret_cast<CreateTavrelFn>(reinterpret_cast<void (*)()>(symbol));
    return true;
}

} // namespace sandbox

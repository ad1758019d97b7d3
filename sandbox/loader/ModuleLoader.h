#pragma once

#include "tavrel/Tavrel.h"

#include <string>

namespace sandbox {

// Loads the module's library and finds CreateTavrel: libtavrel.so with dlopen
// (ModuleLoaderPosix.cpp), tavrel.dll with LoadLibraryW (ModuleLoaderWindows.cpp).
class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // False with Error() set, in the system's words, when the library or its entry cannot be found.
    // The path is UTF-8.
    bool Load(const std::string& path);
    CreateTavrelFn Entry() const { return m_Entry; }
    const std::string& Error() const { return m_Error; }

private:
    void* m_pHandle = nullptr;
    CreateTavrelFn m_Entry = nullptr;
    std::string m_Error;
};

} // namespace sandbox

#pragma once

#include "tavrel/Tavrel.h"

#include <string>

namespace sandbox {

// Loads libtavrel.so with dlopen and finds CreateTavrel.
class ModuleLoader {
public:
    ModuleLoader() = default;
    ~ModuleLoader();
    ModuleLoader(const ModuleLoader&) = delete;
    ModuleLoader& operator=(const ModuleLoader&) = delete;

    // False with Error() set when the library or its entry cannot be found.
    bool Load(const std::string& path);
    CreateTavrelFn Entry() const { return m_Entry; }
    const std::string& Error() const { return m_Error; }

private:
    void* m_pHandle = nullptr;
    CreateTavrelFn m_Entry = nullptr;
    std::string m_Error;
};

} // namespace sandbox

// The module opened with dlopen.

#include "sandbox/loader/ModuleLoader.h"

#include <dlfcn.h>

namespace sandbox {

namespace {
std::string LastDlError(const char* fallback) {
    // dlerror gives null when no error is pending, and a std::string cannot be built from null.
    const char* error = dlerror();
    return error != nullptr ? error : fallback;
}
} // namespace

ModuleLoader::~ModuleLoader() {
    if (m_pHandle != nullptr) {
        dlclose(m_pHandle);
    }
}

bool ModuleLoader::Load(const std::string& path) {
    if (m_pHandle != nullptr) {
        dlclose(m_pHandle);
        m_pHandle = nullptr;
        m_Entry = nullptr;
    }
    m_Error.clear();
    dlerror();
    // RTLD_NOW resolves the library's symbols here, so a missing one fails the load instead of a
    // later call.
    m_pHandle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (m_pHandle == nullptr) {
        m_Error = LastDlError("cannot load the module");
        return false;
    }
    dlerror();
    void* symbol = dlsym(m_pHandle, "CreateTavrel");
    if (symbol == nullptr) {
        // The message is read before dlclose, which could replace it; clearing dlerror above keeps
        // an older one from showing.
        m_Error = path + ": no CreateTavrel: " + LastDlError("the symbol is missing");
        dlclose(m_pHandle);
        m_pHandle = nullptr;
        return false;
    }
    m_Entry = reinterpret_cast<CreateTavrelFn>(symbol);
    return true;
}

} // namespace sandbox

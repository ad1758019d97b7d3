// The module opened with LoadLibraryW.

#include "sandbox/loader/ModuleLoader.h"

#include <windows.h>

#include <optional>
#include <string_view>

namespace sandbox {

namespace {

std::optional<std::wstring> Utf16(std::string_view text) {
    if (text.empty()) {
        return std::wstring();
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0) {
        return std::nullopt;
    }
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::string Utf8(std::wstring_view text) {
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<size_t>(length > 0 ? length : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

// The system's words for the error, without the line break it ends them with.
std::string SystemErrorText(DWORD error) {
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::wstring words = length > 0 ? std::wstring(text, length) : std::wstring();
    LocalFree(text);
    while (!words.empty() && (words.back() == L'\n' || words.back() == L'\r' || words.back() == L' ')) {
        words.pop_back();
    }
    return words.empty() ? "error " + std::to_string(error) : Utf8(words);
}

} // namespace

ModuleLoader::~ModuleLoader() {
    if (m_pHandle != nullptr) {
        FreeLibrary(static_cast<HMODULE>(m_pHandle));
    }
}

bool ModuleLoader::Load(const std::string& path) {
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
        m_Error = path + ": no CreateTavrel: " + SystemErrorText(GetLastError());
        FreeLibrary(module);
        return false;
    }
    m_pHandle = module;
    // Through void (*)(), which stands for any function, as the compiler allows without a warning.
    m_Entry = reinterpret_cast<CreateTavrelFn>(reinterpret_cast<void (*)()>(symbol));
    return true;
}

} // namespace sandbox

#pragma once

// Windows speaks UTF-16 and the sandbox UTF-8: the conversions between them, and the system's own
// words for an error. Windows builds only.

#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

// nullopt when the text is not UTF-8.
std::optional<std::wstring> Utf16(std::string_view utf8);
std::string Utf8(std::wstring_view utf16);
// The system's words for a GetLastError() code, without the line break it ends them with.
std::string SystemErrorText(unsigned long error);

} // namespace sandbox

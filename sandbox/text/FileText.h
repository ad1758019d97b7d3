#pragma once

#include <optional>
#include <string>

namespace sandbox {

// The whole text of the file at `path`, as bytes; nullopt with the system's reason in `reason`
// when it cannot be read (no such file, a folder, no right to read it).
std::optional<std::string> ReadFileText(const std::string& path, std::string& reason);

} // namespace sandbox

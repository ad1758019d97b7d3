#pragma once

#include <string>
#include <vector>

namespace wndsys {

// The system's font files that may cover GBK, best first: the Linux packages' folders, or the
// Windows fonts folder.
std::vector<std::string> SystemFontFiles();

} // namespace wndsys

#pragma once

#include <string_view>

namespace sandbox {

// True when the whole text matches the pattern: a '*' matches any run of characters and "\*" is a
// star; every other character, a backslash too, stands for itself.
bool MatchesGlob(std::string_view pattern, std::string_view text);

} // namespace sandbox

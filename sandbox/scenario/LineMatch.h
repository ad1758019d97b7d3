#pragma once

#include <string_view>

namespace sandbox {

// Leading blanks are ignored on both sides. In the pattern a '*' matches any run of characters and
// "\*" is a star; every other character, a backslash too, stands for itself, so that the escapes
// of trace texts are written as the trace writes them.
bool MatchesLine(std::string_view pattern, std::string_view line);

// True when the line, without its leading blanks, starts with the prefix, without its own.
bool StartsWithPrefix(std::string_view line, std::string_view prefix);

} // namespace sandbox

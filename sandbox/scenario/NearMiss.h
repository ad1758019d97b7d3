#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace sandbox {

// What a failed `expect LINE` says besides its reason, as lines that each begin with "\n  ": the
// trace line of the step nearest to LINE among those it was matched against (from `from` on),
// written under it with the characters that differ marked on each, and the full-width/half-width
// or look-alike pairs among them named; or, when a line before `from` matches it, that line. Empty
// when no line comes near. LINE is a pattern as `expect` takes it ('*' any run, "\*" a star).
std::string NearMissHint(std::string_view pattern, const std::vector<std::string>& lines, size_t from);

} // namespace sandbox

#include "sandbox/scenario/LineMatch.h"

#include "sandbox/trace/Glob.h"

namespace sandbox {

namespace {

std::string_view WithoutLeadingBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    return first == std::string_view::npos ? std::string_view() : s.substr(first);
}

} // namespace

bool MatchesLine(std::string_view pattern, std::string_view line) {
    return MatchesGlob(WithoutLeadingBlanks(pattern), WithoutLeadingBlanks(line));
}

bool StartsWithPrefix(std::string_view line, std::string_view prefix) {
    // A prefix that is empty or only blanks becomes empty here and so matches every line.
    return WithoutLeadingBlanks(line).starts_with(WithoutLeadingBlanks(prefix));
}

} // namespace sandbox

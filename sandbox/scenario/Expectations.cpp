// The expectations on the lines of the last step: expect LINE and expect no PREFIX.
#include "sandbox/scenario/Session.h"

#include "sandbox/scenario/LineMatch.h"
#include "sandbox/scenario/NearMiss.h"

#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace sandbox {

namespace {

// Only spaces and tabs count as blanks. A text of nothing else comes back empty, which Expect
// reports as a missing prefix.
std::string_view TrimBlanks(std::string_view s) {
    const size_t first = s.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    return s.substr(first, s.find_last_not_of(" \t") - first + 1);
}

} // namespace

Outcome Session::Expect(const Statement& s) {
    const std::string_view rest = s.rest;
    const std::vector<std::string>& lines = m_Rig.StepLines();
    // Each step is looked at from its first line.
    if (m_nMatchedStep != m_Rig.Steps()) {
        m_nMatchedStep = m_Rig.Steps();
        m_nMatched = 0;
    }
    if (rest.empty()) {
        return Unplayable("'expect' needs the line it looks for");
    }
    if (rest == "no" || rest.starts_with("no ") || rest.starts_with("no\t")) {
        const std::string_view prefix = TrimBlanks(rest.substr(2));
        if (prefix.empty()) {
            return Unplayable("'expect no' needs the prefix it looks for");
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            if (StartsWithPrefix(lines[i], prefix)) {
                return NotMet(s, "trace line " + std::to_string(i + 1) + " starts with it");
            }
        }
        return std::nullopt;
    }
    for (size_t i = m_nMatched; i < lines.size(); ++i) {
        if (MatchesLine(rest, lines[i])) {
            m_nMatched = i + 1;
            return std::nullopt;
        }
    }
    if (m_Rig.Steps() == 0) {
        return NotMet(s, "no step ran before it");
    }
    const std::string hint = NearMissHint(rest, lines, m_nMatched);
    if (m_nMatched > 0) {
        return NotMet(s, "no trace line after line " + std::to_string(m_nMatched) +
                             ", which the expectation before it matched, matches it" + hint);
    }
    return NotMet(s, "no trace line matches it" + hint);
}

Outcome Session::NotMet(const Statement& s, const std::string& why) const {
    const std::vector<std::string>& lines = m_Rig.StepLines();
    std::ostringstream message;
    message << "expectation not met: expect " << s.rest << "\n  " << why;
    if (m_Rig.Steps() > 0) {
        if (m_Rig.StepLine() != 0) {
            message << "\ntrace of the step at line " << m_Rig.StepLine() << ":";
        } else {
            message << "\ntrace of the last step:";
        }
        for (size_t i = 0; i < lines.size(); ++i) {
            message << "\n  " << (i + 1) << ": " << lines[i];
        }
        if (lines.empty()) {
            message << " (no lines)";
        }
    }
    return Stop{kExpectationFailed, message.str()};
}

} // namespace sandbox

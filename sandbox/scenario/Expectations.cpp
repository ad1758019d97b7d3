// The expectations on the lines of the last step: expect LINE and expect no PREFIX.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/LineMatch.h"

#include <iterator>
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

void Session::EndStep(int line, std::vector<std::string> results) {
    Trace& trace = m_Host.GetTrace();
    if (m_nHookDepth > 0) {
        // A step inside a module's call: its lines stay in the trace, as lines of the step that
        // made the call.
        for (std::string& result : results) {
            trace.Add(std::move(result));
        }
        DeliverServerAnswers();
        return;
    }
    // The step's own lines are taken before the server's answers are delivered, so the order is
    // the step's trace, then its results, then the lines the answers cause. A single TakeStep
    // after the delivery would put the answers ahead of the results.
    m_StepLines = trace.TakeStep();
    m_StepLines.insert(m_StepLines.end(), std::make_move_iterator(results.begin()),
                       std::make_move_iterator(results.end()));
    DeliverServerAnswers();
    std::vector<std::string> answers = trace.TakeStep();
    m_StepLines.insert(m_StepLines.end(), std::make_move_iterator(answers.begin()),
                       std::make_move_iterator(answers.end()));
    for (const std::string& text : m_StepLines) {
        m_Trace << text << '\n';
    }
    m_Trace.flush();
    if (m_pRunListener != nullptr) {
        m_pRunListener->OnStepEnd(line, m_StepLines);
    }
    m_bStepped = true;
    m_nStepLine = line;
    // Each finished step starts the matching over, so the next expectation searches from its first
    // line.
    m_nMatched = 0;
}

void Session::EndInputStep() {
    if (!m_Host.GetTrace().Pending().empty()) {
        EndStep(0, {});
    }
}

Outcome Session::Expect(const Statement& s) {
    const std::string_view rest = s.rest;
    if (rest.empty()) {
        return Unplayable("'expect' needs the line it looks for");
    }
    // The word must end after "no", so a line that starts with "nobody" is still looked for as a
    // line.
    if (rest == "no" || rest.starts_with("no ") || rest.starts_with("no\t")) {
        const std::string_view prefix = TrimBlanks(rest.substr(2));
        if (prefix.empty()) {
            return Unplayable("'expect no' needs the prefix it looks for");
        }
        // This looks at the whole step, including lines already matched, and leaves the matching
        // position alone.
        for (size_t i = 0; i < m_StepLines.size(); ++i) {
            if (StartsWithPrefix(m_StepLines[i], prefix)) {
                return NotMet(s, "trace line " + std::to_string(i + 1) + " starts with it");
            }
        }
        return std::nullopt;
    }
    // Expectations match in order, with gaps allowed. For lines A, B, C, expecting B sets
    // m_nMatched to 2, so C at index 2 can still match but A no longer can.
    for (size_t i = m_nMatched; i < m_StepLines.size(); ++i) {
        if (MatchesLine(rest, m_StepLines[i])) {
            m_nMatched = i + 1;
            return std::nullopt;
        }
    }
    if (!m_bStepped) {
        return NotMet(s, "no step ran before it");
    }
    if (m_nMatched > 0) {
        return NotMet(s, "no trace line after line " + std::to_string(m_nMatched) +
                             ", which the expectation before it matched, matches it");
    }
    return NotMet(s, "no trace line matches it");
}

Outcome Session::NotMet(const Statement& s, const std::string& why) const {
    std::ostringstream message;
    message << "expectation not met: expect " << s.rest << "\n  " << why;
    if (m_bStepped) {
        if (m_nStepLine != 0) {
            message << "\ntrace of the step at line " << m_nStepLine << ":";
        } else {
            message << "\ntrace of the last step:";
        }
        for (size_t i = 0; i < m_StepLines.size(); ++i) {
            message << "\n  " << (i + 1) << ": " << m_StepLines[i];
        }
        if (m_StepLines.empty()) {
            message << " (no lines)";
        }
    }
    return Stop{kExpectationFailed, message.str()};
}

} // namespace sandbox

// The team server's statements: server on|off|board|page=N, team, recruit and ballot.
#include "sandbox/scenario/Session.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/worldfile/WorldStatements.h"

#include <string>
#include <utility>
#include <vector>

namespace sandbox {

// Only `board` ends a step here; `page=N`, `on` and `off` return without one, so the lines that
// `expect` reads stay those of the last step.
Outcome Session::Server(const Statement& s) {
    Arguments a(s.words, 0);
    // `server page=N`: the entries of a board page, at any time.
    if (!s.words.empty() && s.words.front().key == "page") {
        const auto page = a.Take("page");
        const auto size = page ? a.ToRange(*page, "page", 1, RecruitBoard::kMaxPageSize) : std::nullopt;
        // The dereference of size below relies on Finish failing whenever the page is no number in
        // range.
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_Server.SetPageSize(*size);
        return std::nullopt;
    }
    const std::string state(a.NextWord("on, off or board").value_or(""));
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (state == "board") {
        // The board opens on a running module, whereas `on` and `off` are held to the time before
        // the start.
        if (auto stop = NeedModule()) {
            return stop;
        }
        if (auto reason = m_Rig.OpenBoard()) {
            return Unplayable(*reason);
        }
        EndStep(s.line, {});
        return std::nullopt;
    }
    // Tested before NotStarted, so a misspelt word is reported as such even once the module runs.
    if (state != "on" && state != "off") {
        return Unplayable("server takes on, off or board, not '" + state + "'");
    }
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    m_Server.SetOn(state == "on");
    return std::nullopt;
}

Outcome Session::Team(const Statement& s) {
    // A failure carries its reason, moved into a stop with code kScenarioUnplayable; an empty one
    // lets the run go on. Recruit and Ballot follow the same pattern.
    if (WorldFailure failure = PlayTeam(m_World, m_Server, s)) {
        return Unplayable(std::move(*failure));
    }
    return std::nullopt;
}

Outcome Session::Recruit(const Statement& s) {
    if (WorldFailure failure = PlayRecruit(m_World, m_Server, s)) {
        return Unplayable(std::move(*failure));
    }
    return std::nullopt;
}

Outcome Session::Ballot(const Statement& s) {
    if (WorldFailure failure = PlayBallot(m_World, m_Server, s)) {
        return Unplayable(std::move(*failure));
    }
    return std::nullopt;
}

} // namespace sandbox

/*
 * Plays steps when the module makes a chosen call, and writes the module's calls to the trace. Arm
 * stores a hook; Fire counts down the hooks that match a call, takes out those that are due and
 * then runs their steps. Whether the module is released decides both paths: its calls then fire
 * nothing and are traced as late.
 */
#include "sandbox/trace/HostHooks.h"

#include "sandbox/trace/Glob.h"
#include "sandbox/trace/Trace.h"

#include <iterator>
#include <optional>

namespace sandbox {

namespace {

struct CallKind {
    std::string_view word;
    HostHooks::Filter filter;
};

constexpr CallKind kCallKinds[] = {
    {"line", HostHooks::Filter::Glob},
    {"notify", HostHooks::Filter::Exact},
    {"send", HostHooks::Filter::Exact},
    {"snapshot", HostHooks::Filter::None},
    {"post", HostHooks::Filter::Exact},
    {"command", HostHooks::Filter::Exact},
    {"show", HostHooks::Filter::Exact},
    {"notice", HostHooks::Filter::None},
    {"box", HostHooks::Filter::None},
    {"timer", HostHooks::Filter::None},
    {"log", HostHooks::Filter::Glob},
    {"friend", HostHooks::Filter::None},
    {"trade", HostHooks::Filter::None},
    {"family", HostHooks::Filter::None},
    {"battleteam", HostHooks::Filter::None},
    {"apprentice", HostHooks::Filter::None},
    {"take-apprentice", HostHooks::Filter::None},
    {"workskills", HostHooks::Filter::None},
    {"filter", HostHooks::Filter::Glob},
    {"listen", HostHooks::Filter::None},
    {"unlisten", HostHooks::Filter::None},
    {"package", HostHooks::Filter::None},
    {"table", HostHooks::Filter::None},
};

// The result points into the constant table, so it stays valid; null means the word names no call.
const CallKind* FindKind(std::string_view call) {
    for (const CallKind& kind : kCallKinds) {
        if (kind.word == call) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

bool HostHooks::IsCall(std::string_view call) {
    return FindKind(call) != nullptr;
}

// An unknown word gives None just as a call without a filter does; IsCall tells the two apart.
HostHooks::Filter HostHooks::FilterOf(std::string_view call) {
    const CallKind* kind = FindKind(call);
    return kind == nullptr ? Filter::None : kind->filter;
}

// An nth below 1 counts as 1, the first matching call.
void HostHooks::Arm(std::string call, std::string filter, std::function<void()> step, int nth) {
    m_Hooks.push_back({std::move(call), std::move(filter), std::move(step), nth < 1 ? 1 : nth});
}

uint32_t HostHooks::BeginLife() {
    const uint32_t life = m_nNextLife++;
    m_Live.insert(life);
    return life;
}

// Works on the life in m_nHeld, not on the latest one from BeginLife; passing false makes that
// life live again.
void HostHooks::SetModuleReleased(bool released) {
    if (released) {
        m_Live.erase(m_nHeld);
    } else {
        m_Live.insert(m_nHeld);
    }
}

bool HostHooks::Tracing() const {
    return m_Trace.Enabled();
}

// A late call keeps its line behind the prefix but becomes a plain event, without its kind and
// text.
void HostHooks::TraceCall(std::string line, TraceKind kind, std::string_view text) {
    if (ModuleReleased()) {
        line.insert(0, "late ");
        kind = TraceKind::Event;
        text = {};
    }
    m_Trace.Add(kind, std::move(line), text);
}

void HostHooks::Fire(std::string_view call, const std::function<std::string()>& subject) {
    if (ModuleReleased()) {
        return;
    }
    // Every hook this call matches is taken out before any step plays: a step's own calls must not
    // fire the hooks that this call fired.
    const bool glob = FilterOf(call) == Filter::Glob;
    // The subject is built at most once per call, and only when a hook for this call has a filter
    // to compare.
    std::optional<std::string> text;
    std::vector<Hook> due;
    for (auto it = m_Hooks.begin(); it != m_Hooks.end();) {
        bool matches = it->call == call;
        if (matches && !it->filter.empty()) {
            if (!text) {
                text = subject();
            }
            matches = glob ? MatchesGlob(it->filter, *text) : it->filter == *text;
        }
        // Only calls that pass the filter count down. With nth 3, nLeft goes to 2, then 1, then 0,
        // and the third match is due.
        if (matches && --it->nLeft > 0) {
            matches = false;
        }
        // A due hook leaves the list for good, so it plays once unless it is put back below.
        if (matches) {
            due.push_back(std::move(*it));
            it = m_Hooks.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = due.begin(); it != due.end(); ++it) {
        // A step that released the module leaves the later hooks armed: a released module's calls
        // fire none.
        if (ModuleReleased()) {
            // The hooks put back go ahead of any others still armed. Their count is already used
            // up, so the next matching call of a module that is not released makes them due at
            // once.
            m_Hooks.insert(m_Hooks.begin(), std::make_move_iterator(it), std::make_move_iterator(due.end()));
            return;
        }
        m_Trace.Add("on " + it->call);
        // The step may arm new hooks, since this loop walks the local list; they wait for a later
        // call.
        it->step();
    }
}

} // namespace sandbox

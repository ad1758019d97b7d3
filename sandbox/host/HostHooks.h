#pragma once

#include "sandbox/host/Trace.h"

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

class Trace;

// Steps that the host plays from inside one of its own services, as a host may call back into the
// module before a call returns, and the calls of a module that has been released.
//
// A hook arms on a kind of host call, named by the first word of the trace line that such a call
// prints ("line", "send", "post", ...). The next call of that kind whose subject matches the hook's
// filter plays the hook's step once the service has done its work, just before the call returns to
// the module. A hook fires once and is disarmed before its step plays, so the step's own calls
// never fire it; every hook that a call matches fires, in the order they were armed.
//
// From the return of Release to the next successful CreateTavrel, every call is traced as
// "late LINE" and fires no hook.
class HostHooks {
public:
    // What a kind's filter is matched against.
    enum class Filter {
        None,  // the kind takes no filter
        Glob,  // the call's decoded text, matched with '*' as any run and "\*" as a star
        Exact, // a request name or a number, as the trace writes it
    };

    explicit HostHooks(Trace& trace) : m_Trace(trace) {}
    HostHooks(const HostHooks&) = delete;
    HostHooks& operator=(const HostHooks&) = delete;

    // The kinds of call a hook can arm on, and how each takes a filter (None, too, for a word
    // that names no kind).
    static bool IsCall(std::string_view call);
    static Filter FilterOf(std::string_view call);

    // Arms a hook on the next call of that kind whose subject matches the filter (empty: any call
    // of the kind). The step may play any module step, the module's release included.
    void Arm(std::string call, std::string filter, std::function<void()> step);
    bool Armed() const { return !m_Hooks.empty(); }
    void Clear() { m_Hooks.clear(); }

    void SetModuleReleased(bool released) { m_bReleased = released; }
    bool ModuleReleased() const { return m_bReleased; }

    // For the host's services. Whether they should format their lines at all.
    bool Tracing() const;
    // The trace line of a call that the module made into the host: "late LINE" while the module
    // is released. A late line is an event whatever its kind: the module that made it is gone.
    void TraceCall(std::string line, TraceKind kind = TraceKind::Event, std::string_view text = {});
    // The host has served a call of that kind and is about to return to the module: the hooks armed
    // on it play. `subject` gives what a filter is matched against (a kind's text, request name or
    // number); it is asked for only when an armed hook has a filter for the kind.
    void Served(std::string_view call) {
        if (!m_Hooks.empty()) {
            Fire(call, [] { return std::string(); });
        }
    }
    template <class Subject> void Served(std::string_view call, Subject&& subject) {
        if (!m_Hooks.empty()) {
            Fire(call, std::function<std::string()>(std::forward<Subject>(subject)));
        }
    }

private:
    struct Hook {
        std::string call;
        std::string filter;
        std::function<void()> step;
    };

    void Fire(std::string_view call, const std::function<std::string()>& subject);

    Trace& m_Trace;
    std::vector<Hook> m_Hooks;
    bool m_bReleased = false;
};

} // namespace sandbox

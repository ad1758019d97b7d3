#pragma once

#include "sandbox/trace/Trace.h"

#include <cstdint>
#include <functional>
#include <set>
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
// Each module the host starts has a life of its own, from the CreateTavrel that makes it to the
// return of its Release. A host call belongs to the module the host is calling into (the innermost
// Entry), or, outside every entry, to the module the host holds. The calls of a module whose life
// has ended are traced as "late LINE" and fire no hook, even when a new module has started since
// (inside the old one's Release, say).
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

    // Arms a hook on the nth call from now of that kind whose subject matches the filter (empty:
    // any call of the kind). The step may play any module step, the module's release included.
    void Arm(std::string call, std::string filter, std::function<void()> step, int nth = 1);
    bool Armed() const { return !m_Hooks.empty(); }
    void Clear() { m_Hooks.clear(); }

    // While an Entry lives, the host is calling into the module of its life.
    class Entry {
    public:
        Entry(HostHooks& hooks, uint32_t life) : m_Hooks(hooks) { m_Hooks.m_Entered.push_back(life); }
        ~Entry() { m_Hooks.m_Entered.pop_back(); }
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;

    private:
        HostHooks& m_Hooks;
    };

    // A new life, live; the host holds it once its start has succeeded (Hold).
    uint32_t BeginLife();
    void EndLife(uint32_t life) { m_Live.erase(life); }
    // Whether any module that was started is live.
    bool AnyStartedLive() const { return m_Live.upper_bound(0) != m_Live.end(); }
    void Hold(uint32_t life) { m_nHeld = life; }
    uint32_t Held() const { return m_nHeld; }
    // The life of the module whose call is being served.
    uint32_t CallingLife() const { return m_Entered.empty() ? m_nHeld : m_Entered.back(); }
    bool ModuleReleased() const { return m_Live.count(CallingLife()) == 0; }
    // Ends or restores the life of the module the host holds (for tests that play a module's
    // life without one).
    void SetModuleReleased(bool released);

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
        int nLeft; // matching calls until it fires, this one's included
    };

    void Fire(std::string_view call, const std::function<std::string()>& subject);

    Trace& m_Trace;
    std::vector<Hook> m_Hooks;
    // Life 0 stands for the module a new host has yet to start: its calls are not late.
    std::set<uint32_t> m_Live{0};
    uint32_t m_nHeld = 0;
    uint32_t m_nNextLife = 1;
    std::vector<uint32_t> m_Entered;
};

} // namespace sandbox

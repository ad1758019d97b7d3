// `on CALL [FILTER]: STEP`: a step that the host plays from inside the module's next call of that
// kind, as a host may call back into the module before one of its calls returns.
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/HookStatement.h"
#include "sandbox/scenario/Session.h"

#include <utility>

namespace sandbox {

Outcome Session::On(const Statement& s) {
    HookParse parsed = ParseHook(s.rest, s.line);
    if (!parsed.hook) {
        return Unplayable(parsed.error);
    }
    HookStatement& hook = *parsed.hook;
    m_Host.Hooks().Arm(
        std::move(hook.call), std::move(hook.filter),
        [this, step = std::move(hook.step)] { PlayHooked(step); }, hook.nth);
    // A statement, not a step: the expectations after it still look at the step before.
    return std::nullopt;
}

void Session::PlayHooked(const Statement& step) {
    Outcome stop;
    m_Rig.PlayInsideCall([&] { stop = Play(step); });
    if (stop && !m_HookStop) {
        stop->line = step.line;
        m_HookStop = std::move(stop);
    }
}

} // namespace sandbox

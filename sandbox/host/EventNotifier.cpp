/*
 * Turns each notification into a trace line and a hook call whose subject is the event number in
 * decimal.
 */
#include "sandbox/host/EventNotifier.h"

#include "sandbox/trace/HostHooks.h"

#include <string>

namespace sandbox {

void EventNotifier::Notify(int32_t event, int32_t /*param*/, int32_t /*reserved1*/, int32_t /*reserved2*/) {
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("notify " + std::to_string(event));
    }
    m_Hooks.Served("notify", [event] { return std::to_string(event); });
}

} // namespace sandbox

#include "sandbox/host/EventNotifier.h"

#include "sandbox/host/Trace.h"

#include <string>

namespace sandbox {

void EventNotifier::Notify(int32_t event, int32_t /*param*/, int32_t /*reserved1*/, int32_t /*reserved2*/) {
    if (m_Trace.Enabled()) {
        m_Trace.Add("notify " + std::to_string(event));
    }
}

} // namespace sandbox

/*
 * Traces each log text, then offers its decoded form to the hooks.
 */
#include "sandbox/host/LogSink.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"

namespace sandbox {

void LogSink::Write(const char* text, uint32_t /*color*/, int32_t /*arg3*/, int32_t /*arg4*/,
                    int32_t /*arg5*/, int32_t /*arg6*/) {
    // Null counts as empty text, since a string_view must not be built from null.
    const std::string_view shown = text == nullptr ? "" : text;
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("log " + QuoteGbk(shown));
    }
    m_Hooks.Served("log", [shown] { return GbkToText(shown); });
}

} // namespace sandbox

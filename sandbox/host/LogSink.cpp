#include "sandbox/host/LogSink.h"

#include "sandbox/host/Gbk.h"
#include "sandbox/host/Trace.h"

namespace sandbox {

void LogSink::Write(const char* text, uint32_t /*color*/, int32_t /*arg3*/, int32_t /*arg4*/,
                    int32_t /*arg5*/, int32_t /*arg6*/) {
    if (m_Trace.Enabled()) {
        m_Trace.Add("log " + QuoteGbk(text == nullptr ? "" : text));
    }
}

} // namespace sandbox

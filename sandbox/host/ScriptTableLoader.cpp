/*
 * Passes each table load to the data library's reader, traces the reason when the answer is 0, and
 * serves the hooks either way.
 */
#include "sandbox/host/ScriptTableLoader.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"

namespace sandbox {

int32_t ScriptTableLoader::LoadTable(const char* path, ITableSink* sink) {
    const int32_t loaded = m_Reader.LoadTable(path, sink);
    if (loaded == 0 && m_Hooks.Tracing()) {
        m_Hooks.TraceCall("table refused " + QuoteText(m_Reader.LastError()));
    }
    m_Hooks.Served("table");
    return loaded;
}

} // namespace sandbox

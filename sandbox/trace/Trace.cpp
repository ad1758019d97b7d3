/*
 * Passes each added line to the listener, then queues it until TakeStep hands the batch over.
 */
#include "sandbox/trace/Trace.h"

#include <utility>

namespace sandbox {

void Trace::Add(TraceKind kind, std::string line, std::string_view text) {
    if (!m_bEnabled) {
        return;
    }
    // The listener comes first because its record only views the line, which the push below moves
    // away.
    if (m_pListener != nullptr) {
        m_pListener->OnTraceRecord(TraceRecord{kind, line, text});
    }
    m_Pending.push_back(std::move(line));
}

std::vector<std::string> Trace::TakeStep() {
    std::vector<std::string> lines;
    lines.swap(m_Pending);
    return lines;
}

} // namespace sandbox

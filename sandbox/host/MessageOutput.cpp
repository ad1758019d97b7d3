/*
 * Traces each message as a chat line with its text attached, then lets the hooks match the decoded
 * text.
 */
#include "sandbox/host/MessageOutput.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/HostHooks.h"

namespace sandbox {

void MessageOutput::ShowMessage(int32_t /*channel*/, const char* text) {
    // Null is shown as an empty line.
    const std::string_view shown = text == nullptr ? "" : text;
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall("line " + QuoteGbk(shown), TraceKind::ChatLine, GbkToLine(shown));
    }
    m_Hooks.Served("line", [shown] { return GbkToText(shown); });
}

} // namespace sandbox

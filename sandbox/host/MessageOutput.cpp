#include "sandbox/host/MessageOutput.h"

#include "sandbox/host/Gbk.h"
#include "sandbox/host/Trace.h"

namespace sandbox {

void MessageOutput::ShowMessage(int32_t /*channel*/, const char* text) {
    if (m_Trace.Enabled()) {
        m_Trace.Add("line " + QuoteGbk(text == nullptr ? "" : text));
    }
}

} // namespace sandbox

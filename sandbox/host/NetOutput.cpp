#include "sandbox/host/NetOutput.h"

#include "sandbox/trace/HostHooks.h"
#include "sandbox/wire/TraceText.h"

#include <algorithm>
#include <cstring>

namespace sandbox {

void NetOutput::Send(const void* data, int32_t length) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    const size_t size = bytes == nullptr || length < 0 ? 0 : static_cast<size_t>(length);
    m_nLastLength = std::min(size, kMaxMessage);
    if (m_nLastLength > 0) {
        std::memcpy(m_LastSent.data(), bytes, m_nLastLength);
    }
    if (m_Hooks.Tracing()) {
        m_Hooks.TraceCall(DescribeSend(bytes, size));
        m_Sent.emplace_back(bytes, bytes + size);
    }
    if (!m_Hooks.Armed()) {
        if (m_Listener) {
            m_Listener({bytes, size});
        }
        return;
    }
    // A hooked step may release the module and take the message's memory with it: the listener
    // hears a copy.
    const std::vector<uint8_t> message(bytes, bytes + size);
    m_Hooks.Served("send", [&message] { return RequestName(message.data(), message.size()); });
    if (m_Listener) {
        m_Listener(message);
    }
}

} // namespace sandbox

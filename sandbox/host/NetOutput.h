#pragma once

#include "host/Messaging.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <utility>
#include <vector>

namespace sandbox {

class HostHooks;

// The network output: every message the module sends, kept and traced.
//
// While the trace is disabled a send must not allocate, so only the last message is kept, in a
// fixed buffer (LastSent); Sent() does not grow until the trace is enabled again.
class NetOutput final : public INetOutput {
public:
    // The longest message: the type word and a body of 2046 bytes.
    static constexpr size_t kMaxMessage = 2048;

    explicit NetOutput(HostHooks& hooks) : m_Hooks(hooks) {}

    void Send(const void* data, int32_t length) override;

    // Hears every message after it was traced and after the hooks on it played (the team
    // server). It must not call the module.
    using Listener = std::function<void(std::span<const uint8_t> message)>;
    void SetListener(Listener listener) { m_Listener = std::move(listener); }

    const std::vector<std::vector<uint8_t>>& Sent() const { return m_Sent; }
    void ClearSent() { m_Sent.clear(); }
    // The last message sent, whether traced or not; cut at kMaxMessage bytes.
    std::span<const uint8_t> LastSent() const { return {m_LastSent.data(), m_nLastLength}; }

private:
    HostHooks& m_Hooks;
    std::vector<std::vector<uint8_t>> m_Sent;
    std::array<uint8_t, kMaxMessage> m_LastSent{};
    size_t m_nLastLength = 0;
    Listener m_Listener;
};

} // namespace sandbox

#pragma once

#include "host/Messaging.h"

namespace sandbox {

class HostHooks;

// The host's team-event numbers: `notify N`.
class EventNotifier final : public IEventNotifier {
public:
    explicit EventNotifier(HostHooks& hooks) : m_Hooks(hooks) {}

    void Notify(int32_t event, int32_t param, int32_t reserved1, int32_t reserved2) override;

private:
    HostHooks& m_Hooks;
};

} // namespace sandbox

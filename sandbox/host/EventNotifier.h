#pragma once

#include "host/Messaging.h"

namespace sandbox {

class Trace;

// The host's team-event numbers: `notify N`.
class EventNotifier final : public IEventNotifier {
public:
    explicit EventNotifier(Trace& trace) : m_Trace(trace) {}

    void Notify(int32_t event, int32_t param, int32_t reserved1, int32_t reserved2) override;

private:
    Trace& m_Trace;
};

} // namespace sandbox

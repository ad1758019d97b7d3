#pragma once

#include "host/Messaging.h"

namespace sandbox {

class HostHooks;

// The chat area's system lines: `line "TEXT"`.
class MessageOutput final : public IMessageOutput {
public:
    explicit MessageOutput(HostHooks& hooks) : m_Hooks(hooks) {}

    void ShowMessage(int32_t channel, const char* text) override;

private:
    HostHooks& m_Hooks;
};

} // namespace sandbox

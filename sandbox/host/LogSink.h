#pragma once

#include "host/Messaging.h"

namespace sandbox {

class HostHooks;

// The module's diagnostic lines: `log "TEXT"`.
class LogSink final : public ILogSink {
public:
    explicit LogSink(HostHooks& hooks) : m_Hooks(hooks) {}

    void Write(const char* text, uint32_t color, int32_t arg3, int32_t arg4, int32_t arg5,
               int32_t arg6) override;

private:
    HostHooks& m_Hooks;
};

} // namespace sandbox

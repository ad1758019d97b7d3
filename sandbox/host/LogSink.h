#pragma once

#include "host/Messaging.h"

namespace sandbox {

class Trace;

// The module's diagnostic lines: `log "TEXT"`.
class LogSink final : public ILogSink {
public:
    explicit LogSink(Trace& trace) : m_Trace(trace) {}

    void Write(const char* text, uint32_t color, int32_t arg3, int32_t arg4, int32_t arg5,
               int32_t arg6) override;

private:
    Trace& m_Trace;
};

} // namespace sandbox

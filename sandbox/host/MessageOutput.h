#pragma once

#include "host/Messaging.h"

namespace sandbox {

class Trace;

// The chat area's system lines: `line "TEXT"`.
class MessageOutput final : public IMessageOutput {
public:
    explicit MessageOutput(Trace& trace) : m_Trace(trace) {}

    void ShowMessage(int32_t channel, const char* text) override;

private:
    Trace& m_Trace;
};

} // namespace sandbox

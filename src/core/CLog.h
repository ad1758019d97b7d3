#pragma once

class ILogSink;

// The module's diagnostic log: to the host's log sink, or to the platform's debug output while
// there is none.
class CLog {
public:
    // Keeps the first sink it is given until Forget.
    void SetSink(ILogSink* sink);
    // The host's sink lives as long as the module object it was handed to.
    void Forget() { m_pSink = nullptr; }

    // Formats into 2048 bytes; longer output is cut to 2047 characters.
    void Log(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    ILogSink* m_pSink = nullptr;
};

extern CLog g_Log;

#pragma once

class ILogSink;

// Lets GCC and clang check the format of each call; other compilers take the plain declaration.
#if defined(__GNUC__)
#define TAVREL_PRINTF_FORMAT(formatArg, firstArg) __attribute__((format(printf, formatArg, firstArg)))
#else
#define TAVREL_PRINTF_FORMAT(formatArg, firstArg)
#endif

// The module's diagnostic log: to the host's log sink, or to the platform's debug output while
// there is none.
class CLog {
public:
    // Keeps the first sink it is given until Forget.
    void SetSink(ILogSink* sink);
    // The host's sink lives as long as the module object it was handed to.
    void Forget() { m_pSink = nullptr; }

    // Formats into 2048 bytes; longer output is cut to 2047 characters.
    void Log(const char* format, ...) TAVREL_PRINTF_FORMAT(2, 3);

private:
    ILogSink* m_pSink = nullptr;
};

extern CLog g_Log;

/*
 * Formats each line into a stack buffer, then chooses its output anew: the kept sink while the
 * entered module is live, the debug output otherwise.
 */
#include "core/CLog.h"

#include "core/ModuleEntry.h"
#include "host/Messaging.h"
#include "toolkit/WinFunctions.h"

#include <cstdarg>
#include <cstdio>

CLog g_Log;

void CLog::SetSink(ILogSink* sink) {
    // With a sink already kept, a second one is ignored.
    if (m_pSink == nullptr) {
        m_pSink = sink;
    }
}

void CLog::Log(const char* format, ...) {
    char text[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof(text), format, args);
    va_end(args);

    // A released module's sink belongs to a host that may be gone.
    if (m_pSink != nullptr && ModuleEntry::Live()) {
        m_pSink->Write(text, 0xff0000, 9, 0, 1, 0);
    } else {
        WinOutputDebugString(text);
        WinOutputDebugString("\r\n");
    }
}

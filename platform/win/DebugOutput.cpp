#include "platform/win/DebugOutput.h"

#include "toolkit/WinFunctions.h"

#include <cstdio>

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {
DebugOutputHook g_Hook = nullptr;
void* g_pHookContext = nullptr;
} // namespace

void WinSetDebugOutputHook(DebugOutputHook hook, void* context) {
    g_Hook = hook;
    g_pHookContext = context;
}

void WinOutputDebugString(const char* text) {
    if (text == nullptr) {
        return;
    }
    if (g_Hook != nullptr) {
        g_Hook(text, g_pHookContext);
        return;
    }
#if defined(_WIN32)
    // What a debugger of the process shows; the console sees it too.
    OutputDebugStringA(text);
#endif
    std::fputs(text, stderr);
}

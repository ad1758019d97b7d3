/*
 * Sends debug text to a single process-wide hook along with its context, or to standard error
 * while no hook is set; null text is dropped.
 */
#include "platform/win/DebugOutput.h"

#include "toolkit/WinFunctions.h"

#include <cstdio>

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
    std::fputs(text, stderr);
}

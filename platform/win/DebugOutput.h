#pragma once

// Where the platform's debug output goes. By default it is written to standard error; a host may
// take it (the sandbox puts it into its trace).

#define WINFN_HOOK_API __attribute__((visibility("default")))

using DebugOutputHook = void (*)(const char* text, void* context);

// A null hook restores the default.
WINFN_HOOK_API void WinSetDebugOutputHook(DebugOutputHook hook, void* context);

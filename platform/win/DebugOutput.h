#pragma once

// Where the platform's debug output goes. By default it is written to standard error; a host may
// take it (the sandbox puts it into its trace).

#include "toolkit/WndSysApi.h"

using DebugOutputHook = void (*)(const char* text, void* context);

// A null hook restores the default.
WINFN_API void WinSetDebugOutputHook(DebugOutputHook hook, void* context);

#pragma once

// What the platform functions report, as the host sets it: the pointer's screen position (the
// toolkit's desktop keeps it) and where each window's client area starts on the screen.

#include "toolkit/Geometry.h"
#include "toolkit/WindowHandle.h"
#include "toolkit/WndSysApi.h"

WINFN_API void WinSetCursorPosition(WPoint point);
// The window's client origin in screen coordinates; a null window is ignored.
WINFN_API void WinSetClientOrigin(WindowHandle window, WPoint origin);
WINFN_API void WinForgetWindow(WindowHandle window);

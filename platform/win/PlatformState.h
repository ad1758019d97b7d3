#pragma once

// What the platform functions report, as the host sets it: the pointer's screen position (the
// toolkit's desktop keeps it) and where each window's client area starts on the screen.

#include "toolkit/Geometry.h"
#include "toolkit/WindowHandle.h"

#define WINFN_STATE_API __attribute__((visibility("default")))

WINFN_STATE_API void WinSetCursorPosition(WPoint point);
// The window's client origin in screen coordinates; a null window is ignored.
WINFN_STATE_API void WinSetClientOrigin(WindowHandle window, WPoint origin);
WINFN_STATE_API void WinForgetWindow(WindowHandle window);

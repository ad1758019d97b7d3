#pragma once

// The few functions of the platform that the module calls directly.

#include "toolkit/Geometry.h"
#include "toolkit/WindowHandle.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>

// Writes the text to the platform's debug output.
WINFN_API void WinOutputDebugString(const char* text);

// The pointer's screen position; 0 and nothing written on a null point.
WINFN_API int32_t WinGetCursorPos(WPoint* point);

// Turns a screen point into the client coordinates of the window; 0 for an unknown window.
WINFN_API int32_t WinScreenToClient(WindowHandle window, WPoint* point);

// Non-zero when the point lies inside the rectangle (left and top edges inside, right and bottom
// outside).
WINFN_API int32_t WinPtInRect(const WRect* rect, WPoint point);

// Copies source into destination; 0 when either is null.
WINFN_API int32_t WinCopyRect(WRect* destination, const WRect* source);

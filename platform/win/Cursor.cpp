/*
 * Keeps one pointer position and a table of client origins by window, which the setters fill and
 * the two query functions read. Converting a screen point fails until the window has been given an
 * origin, and again once it is forgotten.
 */
#include "platform/win/PlatformState.h"
#include "toolkit/WinFunctions.h"

#include <map>

namespace {

WPoint g_CursorPos{0, 0};

std::map<WindowHandle, WPoint>& ClientOrigins() {
    static std::map<WindowHandle, WPoint> origins;
    return origins;
}

} // namespace

void WinSetCursorPosition(WPoint point) {
    g_CursorPos = point;
}

void WinSetClientOrigin(WindowHandle window, WPoint origin) {
    if (window != nullptr) {
        ClientOrigins()[window] = origin;
    }
}

void WinForgetWindow(WindowHandle window) {
    ClientOrigins().erase(window);
}

int32_t WinGetCursorPos(WPoint* point) {
    if (point == nullptr) {
        return 0;
    }
    *point = g_CursorPos;
    return 1;
}

int32_t WinScreenToClient(WindowHandle window, WPoint* point) {
    if (point == nullptr) {
        return 0;
    }
    const auto it = ClientOrigins().find(window);
    if (it == ClientOrigins().end()) {
        return 0;
    }
    // With an origin of (100, 50), the screen point (130, 60) becomes (30, 10).
    point->x -= it->second.x;
    point->y -= it->second.y;
    return 1;
}

/*
 * Prints X protocol errors to standard error and finds the connection descriptor behind an SDL
 * window.
 */
#include "sandbox/play/X11Display.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdio>

namespace sandbox {

namespace {

int ReportError(Display* display, XErrorEvent* error) {
    char text[256] = "";
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "play: X error: %s (request %d.%d, resource 0x%lx)\n", text, error->request_code,
                 error->minor_code, error->resourceid);
    // Xlib ignores the value; returning at all is what lets the process go on.
    return 0;
}

} // namespace

void ReportX11Errors() {
    XSetErrorHandler(ReportError);
}

int X11ConnectionOf(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL reads the version from the struct, so it must be set before the query.
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
        return -1;
    }
    return ConnectionNumber(info.info.x11.display);
}

} // namespace sandbox

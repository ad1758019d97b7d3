// Preloaded into play: an X server that takes what a client sends to a window on any connection but
// the one that made the window only after the window is destroyed. The protocol orders requests
// within one connection alone, so a busy server may take them that late, and an event sent to a
// window that is gone by then is refused with BadWindow.
#include <X11/Xlib.h>
#include <dlfcn.h>

#include <map>
#include <vector>

namespace {

struct HeldEvent {
    Display* display;
    Window window;
    Bool propagate;
    long mask;
    XEvent event;
};

std::map<Window, Display*> g_Makers;
std::vector<HeldEvent> g_Held;

template <typename Function> Function* Next(Function*, const char* name) {
    return reinterpret_cast<Function*>(dlsym(RTLD_NEXT, name));
}

} // namespace

extern "C" Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width,
                                unsigned int height, unsigned int border, int depth, unsigned int windowClass,
                                Visual* visual, unsigned long mask, XSetWindowAttributes* attributes) {
    static auto* next = Next(&XCreateWindow, "XCreateWindow");
    const Window window =
        next(display, parent, x, y, width, height, border, depth, windowClass, visual, mask, attributes);
    g_Makers[window] = display;
    return window;
}

extern "C" Status XSendEvent(Display* display, Window window, Bool propagate, long mask, XEvent* event) {
    static auto* next = Next(&XSendEvent, "XSendEvent");
    const auto maker = g_Makers.find(window);
    if (maker != g_Makers.end() && maker->second != display) {
        g_Held.push_back({display, window, propagate, mask, *event});
        return 1;
    }
    return next(display, window, propagate, mask, event);
}

extern "C" int XDestroyWindow(Display* display, Window window) {
    static auto* next = Next(&XDestroyWindow, "XDestroyWindow");
    static auto* send = Next(&XSendEvent, "XSendEvent");
    const int result = next(display, window);
    XSync(display, False);
    g_Makers.erase(window);
    for (auto held = g_Held.begin(); held != g_Held.end();) {
        if (held->window != window) {
            ++held;
            continue;
        }
        send(held->display, held->window, held->propagate, held->mask, &held->event);
        XSync(held->display, False);
        held = g_Held.erase(held);
    }
    return result;
}

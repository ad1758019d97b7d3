// Drags something over a window from a window that is gone, as when the program a drag comes from
// closes during it:
//   tavrel-gone-drag-source WINDOW
// WINDOW (an X window id) on $DISPLAY gets a drag's enter and position messages naming as their
// source a window that was made and destroyed before. A window that answers the position (its
// status message goes to the source) makes a request that the X server refuses with BadWindow.
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

void SendDragMessage(Display* display, Window target, const char* type, Window source, long position) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = target;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(source);
    if (position == 0) {
        // Version 5, the types in the message itself: one, plain text.
        event.xclient.data.l[1] = 5L << 24;
        event.xclient.data.l[2] = static_cast<long>(XInternAtom(display, "text/plain", False));
    } else {
        event.xclient.data.l[2] = position;
        event.xclient.data.l[3] = CurrentTime;
        event.xclient.data.l[4] = static_cast<long>(XInternAtom(display, "XdndActionCopy", False));
    }
    XSendEvent(display, target, False, NoEventMask, &event);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-gone-drag-source WINDOW\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fprintf(stderr, "tavrel-gone-drag-source: no display\n");
        return 2;
    }
    const Window target = std::strtoul(argv[1], nullptr, 0);
    const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
    XDestroyWindow(display, gone);
    SendDragMessage(display, target, "XdndEnter", gone, 0);
    SendDragMessage(display, target, "XdndPosition", gone, (10L << 16) | 10L);
    XSync(display, False);
    XCloseDisplay(display);
    return 0;
}

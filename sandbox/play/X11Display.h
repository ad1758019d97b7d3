#pragma once

struct SDL_Window;

namespace sandbox {

// Xlib's own handler of a protocol error prints it and ends the process. Once this is called, each
// error is one line on standard error instead (`play: X error: ...`), and play goes on: an error
// names a request the server refused, such as an answer to a drag whose source window has gone.
// Called before SDL's video starts, whose handler passes the errors on to this one.
void ReportX11Errors();

// The descriptor of the X connection the window is shown through, to wait on; -1 when SDL shows it
// through another driver.
int X11ConnectionOf(SDL_Window* window);

} // namespace sandbox

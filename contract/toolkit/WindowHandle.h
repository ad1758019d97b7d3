#pragma once

// The platform's window handle, as the host hands it over (main window, cursor conversion).
using WindowHandle = void*;

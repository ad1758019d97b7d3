#pragma once

// Every window of the module is built from its UI description through these. None of them takes
// ownership of the caller's objects.

class IResObject;
class XWindow;

// Lets the toolkit build the window from the description; a null parent means the game desktop.
bool CreateResWindow(XWindow* parent, XWindow* window, IResObject* res);

// Attaches a top-level window object the caller holds and applies the description's stock
// properties; a null parent means the game desktop.
bool InitResWindow(XWindow* parent, XWindow* window, IResObject* res);

// Builds one child control into the caller's member (or a new control when window is null). The
// module builds "ProgressBarEx" itself; every other class is the toolkit's.
bool CreateResChild(XWindow* parent, XWindow* window, IResObject* res);

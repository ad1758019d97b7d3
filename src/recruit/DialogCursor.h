#pragma once

class XWindow;

// Whether the mouse pointer is over the dialog while it is shown, so that each of the two team
// dialogs can stay open while the player clicks on the other one.
bool IsCursorOver(const XWindow& dialog);

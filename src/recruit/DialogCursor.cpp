/*
 * Tests the cursor against a visible dialog's rectangle after converting it from screen to
 * main-window coordinates; a hidden dialog or an unreadable cursor position counts as not over.
 */
#include "recruit/DialogCursor.h"

#include "core/HostCalls.h"
#include "toolkit/WinFunctions.h"
#include "toolkit/XWindow.h"

bool IsCursorOver(const XWindow& dialog) {
    if (!dialog.IsVisible()) {
        return false;
    }
    WPoint cursor{0, 0};
    if (!WinGetCursorPos(&cursor)) {
        return false;
    }
    HostServices* host = Host();
    WinScreenToClient(host != nullptr ? host->m_hMainWnd : nullptr, &cursor);
    WRect rect{0, 0, 0, 0};
    WinCopyRect(&rect, &dialog.GetWindowRect());
    return WinPtInRect(&rect, cursor) != 0;
}

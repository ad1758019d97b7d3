#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>

class IResObject;
class XDesktop;
class XWindow;

// Builds windows from their descriptions.
class WNDSYS_API CWndSysHelper {
public:
    CWndSysHelper();
    ~CWndSysHelper();

    // Builds the window the description names. With a null window, a new one of the description's
    // class (XWindow, XMainWnd, XGeneralMainWnd, XStaticBitmap, XButton, XLabel, XEdit, XListBox)
    // is made and given to the parent's child list; otherwise the given window is used. Either is
    // attached to the parent, given its stock properties and its images. The window, or null for a
    // null parent or description, or a class the toolkit does not know.
    XWindow* CreateXWindow(XWindow* parent, IResObject* res, int32_t typeNumber, XWindow* window);
    // Applies the description's stock properties to the window: "rect" (left, top, right, bottom,
    // relative to the parent's top-left corner; the desktop's is 0, 0), "id", "text", "visible",
    // "enabled", "alpha", "mask", "color" (a 16-bit colour), "bitmap" (an image name, loaded by
    // LoadAllImage), "fontsize", and "itemheight" for a list box. False for a null window or
    // description.
    bool CreateStockProperty(XWindow* window, IResObject* res, int32_t typeNumber);
    // The host's desktop, or null while it has none.
    XDesktop* GetGameDesktop();
};

/*
 * Builds windows from their resource descriptions and holds the process's one desktop pointer.
 * CreateXWindow makes a window by class name, or takes the caller's, sets its parent, has
 * CreateStockProperty apply the description, loads the images and adds the window to the parent
 * last. CreateStockProperty also begins the build report, so an image that fails in LoadAllImage
 * is reported under this window's place.
 */
#include "toolkit/CWndSysHelper.h"

#include "platform/wndsys/BuildReport.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/IResObject.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XStaticBitmap.h"
#include "toolkit/XWindow.h"

#include <cstring>
#include <new>

namespace {

// One desktop for the whole process, whichever helper asks.
XDesktop* g_pGameDesktop = nullptr;

// A failed allocation gives null, which CreateXWindow returns just as it does for an unknown class
// name.
template <class Window> XWindow* Make() {
    return new (std::nothrow) Window;
}

struct WindowClass {
    const char* pName;
    XWindow* (*pMake)();
};

// BuildReport.cpp checks the same names in kToolkitClasses. A class added only here would be
// compared there by exact name, and a window derived from it would draw a warning.
constexpr WindowClass kWindowClasses[] = {
    {"XWindow", &Make<XWindow>},
    {"XMainWnd", &Make<XMainWnd>},
    {"XGeneralMainWnd", &Make<XGeneralMainWnd>},
    {"XStaticBitmap", &Make<XStaticBitmap>},
    {"XButton", &Make<XButton>},
    {"XLabel", &Make<XLabel>},
    {"XEdit", &Make<XEdit>},
    {"XListBox", &Make<XListBox>},
};

XWindow* MakeWindowOfClass(const char* className) {
    if (className == nullptr) {
        return nullptr;
    }
    for (const WindowClass& windowClass : kWindowClasses) {
        if (std::strcmp(windowClass.pName, className) == 0) {
            return windowClass.pMake();
        }
    }
    return nullptr;
}

// The fallback stands unless GetInteger writes a value.
int32_t IntegerOr(IResObject* res, const char* name, int32_t fallback) {
    int32_t value = fallback;
    res->GetInteger(name, &value);
    return value;
}

} // namespace

CWndSysHelper::CWndSysHelper() = default;

CWndSysHelper::~CWndSysHelper() = default;

XWindow* CWndSysHelper::CreateXWindow(XWindow* parent, IResObject* res, int32_t typeNumber, XWindow* window) {
    if (parent == nullptr || res == nullptr) {
        return nullptr;
    }
    if (window == nullptr) {
        window = MakeWindowOfClass(res->GetClassName());
        if (window == nullptr) {
            return nullptr;
        }
        // Only a window made here is set to delete itself; the caller's own keeps its setting.
        window->SetAutoDelete(true);
    }
    // The parent is set before the description is applied because the report's place is worked out
    // from it.
    window->SetParent(parent);
    CreateStockProperty(window, res, typeNumber);
    window->LoadAllImage();
    parent->AddWindow(window);
    return window;
}

bool CWndSysHelper::CreateStockProperty(XWindow* window, IResObject* res, int32_t typeNumber) {
    if (window == nullptr || res == nullptr) {
        return false;
    }
    window->SetResObject(res, typeNumber);
    wndsys::BeginDescribedWindow(window, res, typeNumber);

    int32_t rect[4] = {0, 0, 0, 0};
    // All four numbers are needed; a shorter list leaves the window's rectangle as it was.
    if (res->GetIntegerList("rect", rect, 4) == 4) {
        window->SetRelativeRect(WRect{rect[0], rect[1], rect[2], rect[3]});
    }
    int32_t id = 0;
    if (res->GetInteger("id", &id) != 0) {
        window->SetId(id);
    }
    if (const char* text = res->GetString("text")) {
        window->SetText(text);
    }
    // These four are set even when the description leaves them out, overwriting what a caller's
    // window had. The rectangle, id, text and colour change only when given.
    window->SetVisible(IntegerOr(res, "visible", 1) != 0);
    window->SetEnabled(IntegerOr(res, "enabled", 1) != 0);
    window->SetAlpha(IntegerOr(res, "alpha", 255));
    window->SetMask(IntegerOr(res, "mask", 0) != 0);
    int32_t color = 0;
    if (res->GetInteger("color", &color) != 0) {
        window->SetBackColor(static_cast<WPixel>(color));
    }
    // A size below 1 becomes the default, while GetToolkitFont clamps the others to 6 to 64: 0
    // gives the default, 3 gives 6.
    const int32_t fontSize = IntegerOr(res, "fontsize", wndsys::kDefaultFontSize);
    window->SetFont(wndsys::GetToolkitFont(fontSize >= 1 ? fontSize : wndsys::kDefaultFontSize));
    if (auto* listBox = dynamic_cast<XListBox*>(window)) {
        int32_t itemHeight = 0;
        if (res->GetInteger("itemheight", &itemHeight) != 0) {
            listBox->SetItemHeight(itemHeight);
        }
    }
    return true;
}

// Null until SetGameDesktop is called; the pointer is only kept here, never deleted.
XDesktop* CWndSysHelper::GetGameDesktop() {
    return g_pGameDesktop;
}

void wndsys::SetGameDesktop(XDesktop* desktop) {
    g_pGameDesktop = desktop;
}

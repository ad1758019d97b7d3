/*
 * Remembers which window is being built from its description and words the debug output about it.
 * BeginDescribedWindow sets the window and its place, a text such as "481 child 2", and warns when
 * the class does not fit. ReportImageFailure puts that place in its message and stays silent while
 * no window is set. EndDescribedWindow clears both, while DescribedWindowScope sets them for its
 * lifetime and then puts the earlier pair back. There is one current window, so a second begin
 * replaces the first rather than nesting.
 */
#include "platform/wndsys/BuildReport.h"

#include "toolkit/IResObject.h"
#include "toolkit/WinFunctions.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XStaticBitmap.h"
#include "toolkit/XWindow.h"

#include <cxxabi.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <typeinfo>

namespace wndsys {

namespace {

XWindow* g_pDescribed = nullptr;
std::string g_strPlace;
// The top-level description built last: a control configured before it has a parent is its child.
int32_t g_nTopNumber = -1;

template <class Window> bool IsOf(XWindow* window) {
    return dynamic_cast<Window*>(window) != nullptr;
}

struct ToolkitClass {
    const char* pName;
    bool (*pIsOf)(XWindow*);
};

constexpr ToolkitClass kToolkitClasses[] = {
    {"XWindow", &IsOf<XWindow>},
    {"XMainWnd", &IsOf<XMainWnd>},
    {"XGeneralMainWnd", &IsOf<XGeneralMainWnd>},
    {"XStaticBitmap", &IsOf<XStaticBitmap>},
    {"XButton", &IsOf<XButton>},
    {"XLabel", &IsOf<XLabel>},
    {"XEdit", &IsOf<XEdit>},
    {"XListBox", &IsOf<XListBox>},
};

// The dereference makes typeid give the object's own class rather than XWindow, so the window must
// not be null. A mangled "5XEdit" comes back as "XEdit"; if demangling fails the mangled name is
// used.
std::string ControlClassName(XWindow* window) {
    const char* mangled = typeid(*window).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence free as the deleter; the returned
    // string is copied before that runs.
    std::unique_ptr<char, decltype(&std::free)> demangled(
        abi::__cxa_demangle(mangled, nullptr, nullptr, &status), &std::free);
    return status == 0 && demangled != nullptr ? demangled.get() : mangled;
}

// A toolkit class matches the control or one of its bases; any other class names the control's own.
bool ClassMatches(XWindow* window, const char* className) {
    for (const ToolkitClass& toolkitClass : kToolkitClasses) {
        if (std::strcmp(toolkitClass.pName, className) == 0) {
            return toolkitClass.pIsOf(window);
        }
    }
    return ControlClassName(window) == className;
}

// Null is no root, which lets PlaceOf tell a control without a parent from a top-level window.
bool IsRoot(const XWindow* window) {
    return window != nullptr && window->GetParent() == nullptr;
}

// A window right under the root, number 481, gives "481" and is remembered. A control numbered 2
// that has no parent yet then gives "481 child 2". Only the nearest parent is named, and a
// negative parent number leaves just "2".
std::string PlaceOf(XWindow* window) {
    const int32_t number = window->GetResNumber();
    XWindow* parent = window->GetParent();
    if (IsRoot(parent)) {
        g_nTopNumber = number;
        return std::to_string(number);
    }
    const int32_t parentNumber = parent != nullptr ? parent->GetResNumber() : g_nTopNumber;
    if (parentNumber < 0) {
        return std::to_string(number);
    }
    return std::to_string(parentNumber) + " child " + std::to_string(number);
}

void Say(const std::string& line) {
    WinOutputDebugString((line + "\n").c_str());
}

} // namespace

void BeginDescribedWindow(XWindow* window, IResObject* res, int32_t /*typeNumber*/) {
    g_pDescribed = window;
    g_strPlace = PlaceOf(window);
    const char* className = res->GetClassName();
    if (className != nullptr && !ClassMatches(window, className)) {
        Say("window warning " + g_strPlace + ": class '" + className + "' is not " +
            ControlClassName(window));
    }
}

// Ending any window but the current one does nothing, so a window begun later keeps its place.
void EndDescribedWindow(XWindow* window) {
    if (window == g_pDescribed) {
        g_pDescribed = nullptr;
        g_strPlace.clear();
    }
}

// The earlier pair is copied before the body overwrites it; nested scopes must therefore end in
// reverse order.
DescribedWindowScope::DescribedWindowScope(XWindow* window)
    : m_pPrevious(g_pDescribed), m_strPrevious(g_strPlace) {
    g_pDescribed = window;
    g_strPlace = PlaceOf(window);
}

DescribedWindowScope::~DescribedWindowScope() {
    g_pDescribed = m_pPrevious;
    g_strPlace = m_strPrevious;
}

void ReportImageFailure(const char* name, PngReadError error) {
    if (g_pDescribed == nullptr || error == PngReadError::None) {
        return;
    }
    std::string why;
    switch (error) {
    case PngReadError::Missing:
        why = "is missing";
        break;
    case PngReadError::TooLarge:
        why = "is larger than the toolkit's " + std::to_string(kMaxPngSide) + " pixels a side";
        break;
    default:
        why = "is not a PNG the toolkit can read";
        break;
    }
    Say("window refused " + g_strPlace + ": image '" + name + "' " + why);
}

} // namespace wndsys

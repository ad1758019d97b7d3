/*
 * Attaches windows described by resources to a parent. CreateResWindow leaves the work to the
 * window helper, InitResWindow does the steps itself on an existing window, and CreateResChild
 * builds progress bars here and passes other classes to the helper. The first two fall back to the
 * game desktop when no parent is given; CreateResChild refuses.
 */
#include "ui/controls/ResWindow.h"

#include "toolkit/IResObject.h"
#include "toolkit/XDesktop.h"
#include "ui/controls/ProgressBarEx.h"
#include "ui/controls/WndSysHelper.h"

#include <cstring>
#include <new>

namespace {

constexpr const char* kProgressBarClass = "ProgressBarEx";

// The desktop can be null as well, so callers test the result.
XWindow* ParentOrDesktop(XWindow* parent) {
    return parent != nullptr ? parent : g_WndSysHelper.GetGameDesktop();
}

bool IsProgressBar(IResObject* res) {
    const char* className = res->GetClassName();
    return className != nullptr && std::strcmp(className, kProgressBarClass) == 0;
}

} // namespace

bool CreateResWindow(XWindow* parent, XWindow* window, IResObject* res) {
    parent = ParentOrDesktop(parent);
    if (parent == nullptr || window == nullptr || res == nullptr) {
        return false;
    }
    return g_WndSysHelper.CreateXWindow(parent, res, res->GetTypeNumber(), window) != nullptr;
}

bool InitResWindow(XWindow* parent, XWindow* window, IResObject* res) {
    parent = ParentOrDesktop(parent);
    if (parent == nullptr || window == nullptr || res == nullptr) {
        return false;
    }
    // The parent is set before the properties are applied, and the window joins the child list
    // last.
    window->SetParent(parent);
    g_WndSysHelper.CreateStockProperty(window, res, res->GetTypeNumber());
    parent->AddWindow(window);
    return true;
}

bool CreateResChild(XWindow* parent, XWindow* window, IResObject* res) {
    if (parent == nullptr || res == nullptr) {
        return false;
    }
    if (!IsProgressBar(res)) {
        return g_WndSysHelper.CreateXWindow(parent, res, res->GetTypeNumber(), window) != nullptr;
    }
    // A member of another class cannot hold a bar.
    ProgressBarEx* bar = dynamic_cast<ProgressBarEx*>(window);
    // The cast also gives null for a null window, so the first test separates "none supplied",
    // where a bar is made, from "wrong class".
    if (window != nullptr && bar == nullptr) {
        return false;
    }
    // Remembers who owns the bar: only one made here may be deleted on failure or set to
    // auto-delete.
    const bool made = bar == nullptr;
    if (made) {
        bar = new (std::nothrow) ProgressBarEx;
        if (bar == nullptr) {
            return false;
        }
    }
    // Runs before the bar is attached, so one whose image fails to load never enters the parent's
    // list.
    if (!bar->InitFromRes(res)) {
        if (made) {
            delete bar;
        }
        return false;
    }
    bar->SetParent(parent);
    if (made) {
        // From here on the parent's child list owns it.
        bar->SetAutoDelete(true);
    }
    parent->AddWindow(bar);
    return true;
}

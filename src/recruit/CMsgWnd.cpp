/*
 * Builds a dialog and its child controls from a resource description, and passes pointer events to
 * the base window with a ModuleEntry held for the length of each call. A derived dialog calls
 * CreateFromRes first, then FinishCreate once its own setup is done.
 */
#include "recruit/CMsgWnd.h"

#include "core/ModuleEntry.h"
#include "toolkit/IResObject.h"
#include "ui/controls/ResWindow.h"

namespace {

constexpr uint32_t kDialogTraits = 0x100;

} // namespace

CMsgWnd::CMsgWnd() = default;

CMsgWnd::~CMsgWnd() = default;

int32_t CMsgWnd::OnMouseDown(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    return XGeneralMainWnd::OnMouseDown(button, flags, point);
}

int32_t CMsgWnd::OnMouseUp(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    return XGeneralMainWnd::OnMouseUp(button, flags, point);
}

int32_t CMsgWnd::OnMouseMove(int32_t button, int32_t flags, WPoint point) {
    ModuleEntry entry;
    return XGeneralMainWnd::OnMouseMove(button, flags, point);
}

bool CMsgWnd::CreateFromRes(IResObject* res, XWindow* const* children, int32_t count) {
    // The null test comes first, so neither CreateResWindow nor the GetChild calls below see a
    // null res.
    if (res == nullptr || !CreateResWindow(nullptr, this, res)) {
        return false;
    }
    for (int32_t i = 0; i < count; ++i) {
        if (!CreateResChild(this, children[i], res->GetChild(i))) {
            return false;
        }
    }
    return true;
}

void CMsgWnd::FinishCreate() {
    SetWndTraits(kDialogTraits, true);
}

/*
 * Hands mouse presses, releases and moves to the frontmost visible child that ChildAt finds under
 * the point and returns its answer, or 0 if there is none.
 */
#include "toolkit/XMainWnd.h"

XMainWnd::XMainWnd() = default;

XMainWnd::~XMainWnd() = default;

int32_t XMainWnd::OnMouseDown(int32_t button, int32_t flags, WPoint point) {
    XWindow* child = ChildAt(point);
    return child != nullptr ? child->OnMouseDown(button, flags, point) : 0;
}

int32_t XMainWnd::OnMouseUp(int32_t button, int32_t flags, WPoint point) {
    XWindow* child = ChildAt(point);
    return child != nullptr ? child->OnMouseUp(button, flags, point) : 0;
}

int32_t XMainWnd::OnMouseMove(int32_t button, int32_t flags, WPoint point) {
    XWindow* child = ChildAt(point);
    return child != nullptr ? child->OnMouseMove(button, flags, point) : 0;
}

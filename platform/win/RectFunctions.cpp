/*
 * Tests a point against a rectangle and copies rectangles, returning 0 for a null pointer.
 */
#include "toolkit/WinFunctions.h"

int32_t WinPtInRect(const WRect* rect, WPoint point) {
    if (rect == nullptr) {
        return 0;
    }
    // The right and bottom edges lie outside: from 0 to 10, 9 is in and 10 is not.
    return point.x >= rect->left && point.x < rect->right && point.y >= rect->top && point.y < rect->bottom
               ? 1
               : 0;
}

int32_t WinCopyRect(WRect* destination, const WRect* source) {
    if (destination == nullptr || source == nullptr) {
        return 0;
    }
    *destination = *source;
    return 1;
}

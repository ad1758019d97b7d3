#pragma once

#include "toolkit/Geometry.h"

#include <algorithm>
#include <cstdint>

// Rectangle arithmetic shared by the window core. A rectangle excludes its right and bottom edges.
namespace wndsys {

inline bool IsEmptyRect(const WRect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

inline bool RectHolds(const WRect& rect, WPoint point) {
    return point.x >= rect.left && point.x < rect.right && point.y >= rect.top && point.y < rect.bottom;
}

inline bool SameRect(const WRect& a, const WRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline WRect UnionRect(const WRect& a, const WRect& b) {
    return WRect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                 std::max(a.bottom, b.bottom)};
}

} // namespace wndsys

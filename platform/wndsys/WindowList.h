#pragma once

#include "toolkit/XWindow.h"

#include <algorithm>
#include <cstddef>
#include <vector>

// Walking the window tree while the windows' own code may change it.
namespace wndsys {

// True when the window is the root or lies inside it.
inline bool IsWithin(const XWindow* window, const XWindow* root) {
    for (const XWindow* w = window; w != nullptr; w = w->GetParent()) {
        if (w == root) {
            return true;
        }
    }
    return false;
}

// Where a walk over a child list goes on after the child it was at: past the child where it is
// now, or, when the child left, at the place it left, which its follower took.
inline size_t IndexAfter(const std::vector<XWindow*>& list, size_t index, const XWindow* child) {
    if (index < list.size() && list[index] == child) {
        return index + 1;
    }
    const auto it = std::find(list.begin(), list.end(), child);
    return it != list.end() ? static_cast<size_t>(it - list.begin()) + 1 : index;
}

} // namespace wndsys

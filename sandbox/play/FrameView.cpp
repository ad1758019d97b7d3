/*
 * Places a fixed-size frame in a window using whole-number arithmetic. Fit stores the scale and
 * margins that Shown and ToFrame then read, so both answer for the last fitted window size.
 */
#include "sandbox/play/FrameView.h"

#include <algorithm>

namespace sandbox {

namespace {

// Rounds towards minus infinity, so that a pixel of the band left of or above the frame is
// outside it even when it lies less than one scale from the frame's edge.
int32_t FloorDiv(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    // Division truncates towards zero: -1 / 2 gives 0, remainder -1, so the result is lowered to
    // -1. This needs a positive divisor.
    return value % divisor < 0 ? quotient - 1 : quotient;
}

int32_t CeilDiv(int32_t value, int32_t divisor) {
    return (value + divisor - 1) / divisor;
}

} // namespace

int32_t FrameView::WholeScaleWithin(int32_t width, int32_t height) const {
    return std::max(0, std::min(width / m_nFrameWidth, height / m_nFrameHeight));
}

int32_t FrameView::DivisorWithin(int32_t width, int32_t height) const {
    // The floor of 1 prevents division by zero in an empty room; the tighter side gives the larger
    // divisor.
    return std::max(CeilDiv(m_nFrameWidth, std::max(width, 1)), CeilDiv(m_nFrameHeight, std::max(height, 1)));
}

FrameView::Scale FrameView::OpeningScale(int32_t roomWidth, int32_t roomHeight,
                                         std::optional<int32_t> asked) const {
    const int32_t fits = WholeScaleWithin(roomWidth, roomHeight);
    if (fits == 0) {
        return Scale{1, DivisorWithin(roomWidth, roomHeight)};
    }
    // Asking for 5 where 3 fits gives 3; asking for 0 gives 1.
    return Scale{asked ? std::clamp(*asked, 1, fits) : fits, 1};
}

void FrameView::Fit(int32_t windowWidth, int32_t windowHeight) {
    m_nUp = std::max(1, WholeScaleWithin(windowWidth, windowHeight));
    m_nDown = windowWidth < m_nFrameWidth || windowHeight < m_nFrameHeight
                  ? DivisorWithin(windowWidth, windowHeight)
                  : 1;
    // Needs the new scale set first; the old margins cancel out in the differences below.
    const WRect shown = Shown();
    m_nLeft = (windowWidth - (shown.right - shown.left)) / 2;
    m_nTop = (windowHeight - (shown.bottom - shown.top)) / 2;
}

WRect FrameView::Shown() const {
    return WRect{m_nLeft, m_nTop, m_nLeft + m_nFrameWidth * m_nUp / m_nDown,
                 m_nTop + m_nFrameHeight * m_nUp / m_nDown};
}

WPoint FrameView::ToFrame(int32_t x, int32_t y) const {
    return WPoint{FloorDiv((x - m_nLeft) * m_nDown, m_nUp), FloorDiv((y - m_nTop) * m_nDown, m_nUp)};
}

} // namespace sandbox

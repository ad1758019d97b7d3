#include "sandbox/play/FrameView.h"

#include <algorithm>

namespace sandbox {

namespace {

// Rounds towards minus infinity, so that a pixel of the band left of or above the frame is
// outside it even when it lies less than one scale from the frame's edge.
int32_t FloorDiv(int32_t value, int32_t divisor) {
    const int32_t quotient = value / divisor;
    return value % divisor < 0 ? quotient - 1 : quotient;
}

} // namespace

void FrameView::Fit(int32_t windowWidth, int32_t windowHeight) {
    m_nScale = std::max(1, std::min(windowWidth / m_nFrameWidth, windowHeight / m_nFrameHeight));
    m_nLeft = (windowWidth - m_nFrameWidth * m_nScale) / 2;
    m_nTop = (windowHeight - m_nFrameHeight * m_nScale) / 2;
}

WRect FrameView::Shown() const {
    return WRect{m_nLeft, m_nTop, m_nLeft + m_nFrameWidth * m_nScale, m_nTop + m_nFrameHeight * m_nScale};
}

WPoint FrameView::ToFrame(int32_t x, int32_t y) const {
    return WPoint{FloorDiv(x - m_nLeft, m_nScale), FloorDiv(y - m_nTop, m_nScale)};
}

} // namespace sandbox

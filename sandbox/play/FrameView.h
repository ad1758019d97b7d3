#pragma once

#include "toolkit/Geometry.h"

#include <cstdint>

namespace sandbox {

// Where a frame of a fixed size shows in a window: at the largest whole scale that fits (1 when
// none does), centred, with bands around it; and which frame pixel a window pixel shows.
class FrameView {
public:
    FrameView(int32_t frameWidth, int32_t frameHeight)
        : m_nFrameWidth(frameWidth), m_nFrameHeight(frameHeight) {}

    // Places the frame in a window of this size.
    void Fit(int32_t windowWidth, int32_t windowHeight);
    // The frame's rectangle in window pixels; it reaches past a window smaller than the frame.
    WRect Shown() const;
    // The frame pixel under a window pixel; outside the frame over the bands.
    WPoint ToFrame(int32_t x, int32_t y) const;

private:
    int32_t m_nFrameWidth;
    int32_t m_nFrameHeight;
    int32_t m_nScale = 1;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
};

} // namespace sandbox

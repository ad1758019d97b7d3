#pragma once

#include "toolkit/Geometry.h"

#include <cstdint>
#include <optional>

namespace sandbox {

// Where a frame of a fixed size shows in a window: at the largest whole scale that fits, or, in a
// window smaller than the frame, at the largest whole fraction (1/2, 1/3, ...) that does; centred,
// with bands around it; and which frame pixel a window pixel shows.
class FrameView {
public:
    FrameView(int32_t frameWidth, int32_t frameHeight)
        : m_nFrameWidth(frameWidth), m_nFrameHeight(frameHeight) {}

    // The frame shown at up/down of its size.
    struct Scale {
        int32_t up;
        int32_t down;
    };
    // The scale of a window that opens in a room of this size: the scale asked when the frame fits
    // at it, else the largest whole scale that fits, else the largest whole fraction that does.
    Scale OpeningScale(int32_t roomWidth, int32_t roomHeight, std::optional<int32_t> asked) const;

    // Places the frame in a window of this size.
    void Fit(int32_t windowWidth, int32_t windowHeight);
    // The frame's rectangle in window pixels.
    WRect Shown() const;
    // The frame is shown at Up()/Down() of its size: one of them is 1.
    int32_t Up() const { return m_nUp; }
    int32_t Down() const { return m_nDown; }
    // The frame pixel under a window pixel; outside the frame over the bands.
    WPoint ToFrame(int32_t x, int32_t y) const;

private:
    // The largest whole scale at which the frame fits in this room; 0 when it does not fit at all.
    int32_t WholeScaleWithin(int32_t width, int32_t height) const;
    // The smallest whole divisor at which the frame fits in this room.
    int32_t DivisorWithin(int32_t width, int32_t height) const;

    int32_t m_nFrameWidth;
    int32_t m_nFrameHeight;
    int32_t m_nUp = 1;
    int32_t m_nDown = 1;
    int32_t m_nLeft = 0;
    int32_t m_nTop = 0;
};

} // namespace sandbox

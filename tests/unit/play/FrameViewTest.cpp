// Where the play window shows its 800x620 frame, and which frame pixel a window pixel falls on.

#include "sandbox/play/FrameView.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    const char* name;
    int32_t windowWidth, windowHeight;
    WRect shown;
    WPoint window, frame;
};

} // namespace

TEST(FrameView, PlacesTheFrameAtAWholeScaleAndMapsWindowPixelsBack) {
    const Case cases[] = {
        {"its own size", 800, 620, {0, 0, 800, 620}, {799, 619}, {799, 619}},
        {"twice its size", 1600, 1240, {0, 0, 1600, 1240}, {1599, 3}, {799, 1}},
        {"a band's last pixel left of the frame", 1700, 1240, {50, 0, 1650, 1240}, {49, 400}, {-1, 200}},
        {"the frame's first pixel", 1700, 1240, {50, 0, 1650, 1240}, {50, 400}, {0, 200}},
        {"a band's first pixel right of the frame", 1700, 1240, {50, 0, 1650, 1240}, {1650, 400}, {800, 200}},
        {"a band's last pixel above the frame", 2400, 1900, {0, 20, 2400, 1880}, {10, 19}, {3, -1}},
        {"too wide for twice, so once", 1700, 1200, {450, 290, 1250, 910}, {449, 290}, {-1, 0}},
        {"smaller than the frame: centred, cut", 700, 500, {-50, -60, 750, 560}, {0, 0}, {50, 60}},
    };
    for (const Case& c : cases) {
        sandbox::FrameView view(800, 620);
        view.Fit(c.windowWidth, c.windowHeight);
        const WRect shown = view.Shown();
        EXPECT_TRUE(shown.left == c.shown.left && shown.top == c.shown.top && shown.right == c.shown.right &&
                    shown.bottom == c.shown.bottom)
            << c.name << ": shown at " << shown.left << "," << shown.top << "," << shown.right << ","
            << shown.bottom;
        const WPoint frame = view.ToFrame(c.window.x, c.window.y);
        EXPECT_TRUE(frame.x == c.frame.x && frame.y == c.frame.y)
            << c.name << ": " << c.window.x << "," << c.window.y << " falls on " << frame.x << "," << frame.y;
    }
}

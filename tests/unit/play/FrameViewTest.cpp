// Where the play window shows its frame, which frame pixel a window pixel falls on, and the scale a
// window opens at on a screen.

#include "sandbox/play/FrameView.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

// Checks how an 800 x 620 frame is fitted into a window, how window pixels map back to frame
// pixels, and which scale a window opens at. Scales are whole multiples or, where the frame does
// not fit, whole fractions such as a half or a third. A rectangle's right and bottom edges lie
// just outside the frame.
struct Case {
    const char* name;
    int32_t windowWidth, windowHeight;
    WRect shown;
    WPoint window, frame;
};

} // namespace

TEST(FrameView, PlacesTheFrameAtAWholeScaleAndMapsWindowPixelsBack) {
    // At 1700 x 1240 the doubled frame is 1600 wide, leaving bands of 50. Window x 49 is then -1 /
    // 2, which must round down to -1; rounding toward zero would give 0, a pixel of the frame. At
    // half scale, x 549 gives (549 - 150) * 2 = 798, so odd frame pixels are never hit. A third of
    // 800 x 620 is cut to 266 x 206, hence 267 to 533 across.
    const Case cases[] = {
        {"its own size", 800, 620, {0, 0, 800, 620}, {799, 619}, {799, 619}},
        {"twice its size", 1600, 1240, {0, 0, 1600, 1240}, {1599, 3}, {799, 1}},
        {"a band's last pixel left of the frame", 1700, 1240, {50, 0, 1650, 1240}, {49, 400}, {-1, 200}},
        {"the frame's first pixel", 1700, 1240, {50, 0, 1650, 1240}, {50, 400}, {0, 200}},
        {"a band's first pixel right of the frame", 1700, 1240, {50, 0, 1650, 1240}, {1650, 400}, {800, 200}},
        {"a band's last pixel above the frame", 2400, 1900, {0, 20, 2400, 1880}, {10, 19}, {3, -1}},
        {"too wide for twice, so once", 1700, 1200, {450, 290, 1250, 910}, {449, 290}, {-1, 0}},
        {"smaller than the frame: at half, centred", 700, 500, {150, 95, 550, 405}, {150, 95}, {0, 0}},
        {"at half, the last pixel", 700, 500, {150, 95, 550, 405}, {549, 404}, {798, 618}},
        {"at half, the band right of it", 700, 500, {150, 95, 550, 405}, {550, 200}, {800, 210}},
        {"too short even for half, so a third", 800, 300, {267, 47, 533, 253}, {267, 47}, {0, 0}},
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

TEST(FrameView, OpensAtTheScaleAskedOnlyWhereItFits) {
    struct Opening {
        const char* name;
        int32_t roomWidth, roomHeight;
        // An upper limit, not a demand: eight asked in 1904 x 1400 gives two, because three times
        // 800 is already 2400. Without a value the largest scale that fits is taken.
        std::optional<int32_t> asked;
        // The scale as a fraction: 2 and 1 mean twice the size, 1 and 2 mean half. In 1000 x 500
        // the width would do but 620 rows do not fit, so it is half even when twice is asked.
        int32_t up, down;
    };
    // The room of a 1280 x 800 screen and of a 1920 x 1440 one, less the window manager's frame.
    const Opening cases[] = {
        {"none asked, a small screen", 1264, 760, std::nullopt, 1, 1},
        {"twice asked, a small screen", 1264, 760, 2, 1, 1},
        {"once asked", 1264, 760, 1, 1, 1},
        {"none asked, a large screen", 1904, 1400, std::nullopt, 2, 1},
        {"eight asked, a large screen", 1904, 1400, 8, 2, 1},
        {"once asked, a large screen", 1904, 1400, 1, 1, 1},
        {"a screen smaller than the frame", 1000, 500, std::nullopt, 1, 2},
        {"twice asked on it", 1000, 500, 2, 1, 2},
        {"a third of the screen's width", 426, 760, std::nullopt, 1, 2},
    };
    // One view serves all the cases without a call to Fit, as the opening scale depends on the
    // frame's size and the arguments.
    const sandbox::FrameView view(800, 620);
    for (const Opening& c : cases) {
        const sandbox::FrameView::Scale scale = view.OpeningScale(c.roomWidth, c.roomHeight, c.asked);
        EXPECT_TRUE(scale.up == c.up && scale.down == c.down)
            << c.name << ": " << scale.up << "/" << scale.down << ", not " << c.up << "/" << c.down;
    }
}

// Rectangles at the ends of the int32 range: moves, relative places, painting, the list box's lines
// and the tooltip's place are computed wide and held within the range, where plain int32
// arithmetic would wrap (and the sanitizer builds stop).

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"
#include "toolkit/XToolTip.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>

// EXPECT_EQ finds this through the type of its arguments from inside gtest's own namespace. It
// therefore sits beside WRect in the global namespace; in the unnamed namespace below it would not
// be found.
constexpr bool operator==(const WRect& a, const WRect& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

inline std::ostream& operator<<(std::ostream& out, const WRect& rc) {
    return out << "{" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << "}";
}

namespace {

constexpr int32_t kMin = INT32_MIN;
constexpr int32_t kMax = INT32_MAX;
// Laid on a surface before painting, so that a pixel still holding it counts as not painted.
constexpr WPixel kUntouched = 0x1234;

// The step is cut to the room left on its axis, and both edges take the same step. Toward the end,
// the right edge at kMax - 50 has room for 50, so a dx of kMax moves the window by 50. A window as
// wide as the range has no room and stays. Back from the end, kMax - 10 plus kMin is -11, which is
// in range, so the full step is taken.
TEST(WndGeometryLimits, MovesStopWhereTheWindowMeetsTheRangeAndKeepItsSize) {
    struct Case {
        const char* label;
        WRect start;
        int32_t dx;
        int32_t dy;
        WRect moved;
    };
    const Case cases[] = {
        {"within the range", {0, 0, 100, 50}, 10, -20, {10, -20, 110, 30}},
        {"toward the end", {kMax - 100, 5, kMax - 50, 15}, kMax, 0, {kMax - 50, 5, kMax, 15}},
        {"toward the start",
         {kMin + 10, kMin + 10, kMin + 30, kMin + 20},
         kMin,
         kMin,
         {kMin, kMin, kMin + 20, kMin + 10}},
        {"no room either way", {kMin, 0, kMax, 10}, 5, 0, {kMin, 0, kMax, 10}},
        {"back from the end", {kMax - 10, kMax - 10, kMax, kMax}, kMin, kMin, {-11, -11, -1, -1}},
    };
    for (const Case& c : cases) {
        XWindow window;
        window.SetWindowPos(c.start);
        window.MoveWindow(c.dx, c.dy);
        EXPECT_EQ(window.GetWindowRect(), c.moved) << c.label;
    }
}

// Children get the step the parent really took, not the one asked for. With dx kMax the parent can
// go 50, so the inside child moves from kMax - 90 to kMax - 40.
TEST(WndGeometryLimits, ChildrenMoveWithTheirParentAndOnesOutsideItAreHeldAtTheLimits) {
    XWindow parent;
    XWindow inside;
    XWindow outside;
    parent.SetWindowPos(WRect{kMax - 100, 0, kMax - 50, 10});
    inside.SetWindowPos(WRect{kMax - 90, 2, kMax - 60, 8});
    outside.SetWindowPos(WRect{kMax - 20, 0, kMax, 10});
    parent.AddWindow(&inside);
    parent.AddWindow(&outside);
    parent.MoveWindow(kMax, 0);
    EXPECT_EQ(parent.GetWindowRect(), (WRect{kMax - 50, 0, kMax, 10}));
    EXPECT_EQ(inside.GetWindowRect(), (WRect{kMax - 40, 2, kMax - 10, 8}));
    // From kMax - 20 a step of 50 would pass the limit. Each edge of a child is held by itself, so
    // both end at kMax and the width drops from 20 to 0, where the parent keeps its size.
    EXPECT_EQ(outside.GetWindowRect(), (WRect{kMax, 0, kMax, 10}));
    parent.RemoveWindow(&inside);
    parent.RemoveWindow(&outside);
}

// The parent's left and top are added to the relative edges, and each sum is held by itself, so
// the size may shrink. Past the end, kMax - 10 + 100 becomes kMax and a width of 100 becomes 10.
// In the far parent, kMax + kMin is -1 and is kept, while kMax + kMax is held at kMax.
TEST(WndGeometryLimits, RelativePlacesAreHeldAtTheLimits) {
    struct Case {
        const char* label;
        WRect parent;
        WRect relative;
        WRect placed;
    };
    const Case cases[] = {
        {"within the range", {40, 90, 480, 430}, {12, 46, 428, 174}, {52, 136, 468, 264}},
        {"past the end",
         {kMax - 10, kMin + 5, kMax, kMin + 50},
         {0, 0, 100, 100},
         {kMax - 10, kMin + 5, kMax, kMin + 105}},
        {"past the start",
         {-100, 100, 0, 200},
         {kMin, kMin, kMax, kMax},
         {kMin, kMin + 100, kMax - 100, kMax}},
        {"whole range in a far parent",
         {kMax, kMax, kMax, kMax},
         {kMin, kMin, kMax, kMax},
         {-1, -1, kMax, kMax}},
    };
    for (const Case& c : cases) {
        XWindow parent;
        parent.SetWindowPos(c.parent);
        // Placed with a parent, and before it has one: both give the same place.
        XWindow child;
        parent.AddWindow(&child);
        child.SetRelativeRect(c.relative);
        EXPECT_EQ(child.GetWindowRect(), c.placed) << c.label;
        XWindow early;
        early.SetRelativeRect(c.relative);
        parent.AddWindow(&early);
        EXPECT_EQ(early.GetWindowRect(), c.placed) << c.label << ", placed before it had a parent";
        parent.RemoveWindow(&child);
        parent.RemoveWindow(&early);
    }
}

// Each control is painted at each place on a fresh surface. The band past both ends spans every
// column of the surface but lies far below it, so clipping the columns alone would not keep it
// off.
TEST(WndGeometryLimits, ControlsPaintWhatOfThemLiesOnTheSurface) {
    GameDesktop desktop(64, 32);
    struct Control {
        const char* name;
        std::function<std::unique_ptr<XWindow>()> make;
        WPixel background; // what covers the surface when the control spans the whole range
    };
    // The label's entry is kUntouched: with empty text it has to leave the surface alone even
    // where it spans it.
    const Control controls[] = {
        {"plain window with a colour",
         [] {
             auto window = std::make_unique<XWindow>();
             window->SetBackColor(0x07E0);
             return window;
         },
         0x07E0},
        {"button", [] { return std::make_unique<XButton>(); }, wndsys::kButtonFaceColor},
        {"edit box", [] { return std::make_unique<XEdit>(); }, wndsys::kEditBackColor},
        {"frame", [] { return std::make_unique<XGeneralMainWnd>(); }, wndsys::kFrameBackColor},
        {"label", [] { return std::make_unique<XLabel>(); }, kUntouched},
    };
    struct Place {
        const char* label;
        WRect rect;
        bool covers;
    };
    const Place places[] = {
        {"the whole range", {kMin, kMin, kMax, kMax}, true},
        {"the far corner", {kMax - 3, kMax - 3, kMax, kMax}, false},
        {"before the start", {kMin, kMin, kMin + 3, kMin + 3}, false},
        {"a band past both ends", {kMin, kMax - 1, kMax, kMax}, false},
    };
    for (const Control& control : controls) {
        for (const Place& place : places) {
            CSurface surface(64, 32);
            surface.Fill(kUntouched);
            CSurfaceCanvas canvas(surface);
            std::unique_ptr<XWindow> window = control.make();
            window->SetFont(desktop.GetDefaultFont());
            // No text, since glyph pixels would count as differing from the background.
            window->SetText("");
            window->SetWindowPos(place.rect);
            window->OnPaint(&canvas);
            const WPixel expected = place.covers ? control.background : kUntouched;
            int32_t others = 0;
            for (int32_t y = 0; y < surface.GetHeight(); ++y) {
                for (int32_t x = 0; x < surface.GetWidth(); ++x) {
                    others += surface.GetPixel(x, y) != expected ? 1 : 0;
                }
            }
            EXPECT_EQ(others, 0) << control.name << " over " << place.label;
        }
    }

    // The middle of the whole range is the origin: a button over all of it centres its text there,
    // so the text's right and lower half shows in the surface's corner.
    CSurface surface(64, 32);
    CSurfaceCanvas canvas(surface);
    XButton button;
    button.SetFont(desktop.GetDefaultFont());
    button.SetText("Hi");
    button.SetWindowPos(WRect{kMin, kMin, kMax, kMax});
    button.OnPaint(&canvas);
    // Starts inside out, so the first pixel that is not the face colour sets all four edges. If
    // none is found, left stays 64 and the check against 0 fails.
    WRect text{64, 32, 0, 0};
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            if (surface.GetPixel(x, y) != wndsys::kButtonFaceColor) {
                text = WRect{std::min(text.left, x), std::min(text.top, y), std::max(text.right, x + 1),
                             std::max(text.bottom, y + 1)};
            }
        }
    }
    EXPECT_EQ(text.left, 0);
    EXPECT_EQ(text.top, 0);
    EXPECT_LT(text.right, 12);
    EXPECT_LT(text.bottom, 10);
}

TEST(WndGeometryLimits, ListLinesAreFoundAndDrawnWide) {
    XListBox list;
    for (const char* line : {"a", "b", "c", "d"}) {
        list.AddString(line);
    }
    // Four lines of 2^30 over the whole range: the last one ends at its end.
    list.SetWindowPos(WRect{0, kMin, 64, kMax});
    list.SetItemHeight(1 << 30);
    EXPECT_EQ(list.LineAt(WPoint{10, kMin}), 0);
    EXPECT_EQ(list.LineAt(WPoint{10, -1}), 1);
    EXPECT_EQ(list.LineAt(WPoint{10, kMax - 1}), 3);
    list.DeleteString(3);
    EXPECT_EQ(list.LineAt(WPoint{10, kMax - 1}), -1);

    // A selected line of the greatest height covers the surface up to the scroll bar; the line
    // below it starts past the end of the range and is not drawn.
    GameDesktop desktop(64, 32);
    list.SetFont(desktop.GetDefaultFont());
    list.SetWindowPos(WRect{0, 0, 64, kMax});
    list.SetItemHeight(kMax);
    list.SetCurSel(0);
    EXPECT_EQ(list.LineAt(WPoint{10, kMax - 1}), 0);
    CSurface surface(64, 32);
    surface.Fill(kUntouched);
    CSurfaceCanvas canvas(surface);
    list.OnPaint(&canvas);
    EXPECT_EQ(surface.GetPixel(63 - XListBox::kScrollBarWidth, 31), wndsys::kSelectionColor);
    EXPECT_EQ(surface.GetPixel(0, 0), wndsys::kSelectionColor);
    // One of the three lines left fits, so there is a scroll bar, and its thumb is about a third
    // of a bar kMax high. Starting at the top, it covers all 32 rows.
    EXPECT_EQ(surface.GetPixel(63, 31), wndsys::kScrollThumbColor);
}

// At a limit the tip is moved back as a whole, not cut. Its size depends on the text and the font,
// so it is measured at an ordinary place and the later rectangles are worked out from it.
TEST(WndGeometryLimits, TheTooltipKeepsItsSizeAtTheEndOfTheRange) {
    GameDesktop desktop(800, 600);
    XToolTip* tip = desktop.GetSysToolTip();
    tip->SetText("a tip\r\nof two lines");
    tip->Show(10, 10);
    const WRect near = tip->GetWindowRect();
    const int32_t width = near.right - near.left;
    const int32_t height = near.bottom - near.top;
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);

    tip->Show(kMax - 5, kMax - 5);
    // The place is held within the int32 range, not within the 800 by 600 desktop.
    EXPECT_EQ(tip->GetWindowRect(), (WRect{kMax - width, kMax - height, kMax, kMax}));
    // Its text set again far out, then shown near: the size is whole.
    tip->SetText("a tip\r\nof two lines");
    tip->Show(kMin, kMin);
    EXPECT_EQ(tip->GetWindowRect(), (WRect{kMin, kMin, kMin + width, kMin + height}));
    tip->Show(10, 10);
    EXPECT_EQ(tip->GetWindowRect(), near);

    CSurface surface(800, 600);
    CSurfaceCanvas canvas(surface);
    tip->Show(kMax, kMax);
    // No pixel is checked: the tip lies far off the surface, and painting it has to finish without
    // an overflow that a sanitizer build would stop at.
    tip->OnPaint(&canvas);
    tip->Hide();
}

} // namespace

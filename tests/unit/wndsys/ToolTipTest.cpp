/*
 * Drives the tooltip that a GameDesktop hands out through GetSysToolTip: how its text becomes
 * coloured lines, how it is sized and painted, and what shows or hides it. Small observer and
 * canvas classes turn the calls they receive into strings, so a test compares a whole sequence and
 * thereby checks order and count together. Ownership tests start from a fixed layout of two
 * neighbouring windows, because the window given to Show decides whether a pointer move or a
 * hidden window takes the tooltip away. A press takes it away with or without an owner.
 */
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XToolTip.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr WPixel kWhite = 0xFFFF;
constexpr WPixel kYellow = MakeWPixel(255, 255, 0);

struct Line {
    std::string text;
    WPixel color;
    bool operator==(const Line&) const = default;
};

// Stops at GetLineCount because GetLineText gives null from there on, and a std::string must not
// be built from null.
std::vector<Line> LinesOf(const XToolTip& tip) {
    std::vector<Line> lines;
    for (int32_t i = 0; i < tip.GetLineCount(); ++i) {
        lines.push_back(Line{tip.GetLineText(i), tip.GetLineColor(i)});
    }
    return lines;
}

TEST(WndToolTip, SplitsLinesAndColoursThemByTheirTags) {
    struct Case {
        const char* text;
        std::vector<Line> lines;
    };
    // A tag counts only at the start of a line; it is cut from the text and its colour holds for
    // the following lines until another tag. In "x[yc]y" it is plain text. A final line break adds
    // no line, but an empty line in the middle is kept, in the current colour. Empty text gives no
    // lines, while a tag alone gives one empty line.
    const Case cases[] = {
        {"one", {{"one", kWhite}}},
        {"[yc]gold\r\nstill gold\r\n[wc]white\r\nstill white",
         {{"gold", kYellow}, {"still gold", kYellow}, {"white", kWhite}, {"still white", kWhite}}},
        {"a\nb", {{"a", kWhite}, {"b", kWhite}}},
        {"a\r\nb\r\n", {{"a", kWhite}, {"b", kWhite}}},
        {"[yc]a\r\n\r\nb", {{"a", kYellow}, {"", kYellow}, {"b", kYellow}}},
        {"[yc]", {{"", kYellow}}},
        {"x[yc]y", {{"x[yc]y", kWhite}}},
        {"", {}},
    };
    GameDesktop desktop(200, 200);
    // One tooltip serves all cases, so each SetText must also clear the lines and colour left by
    // the case before.
    XToolTip* tip = desktop.GetSysToolTip();
    for (const Case& c : cases) {
        tip->SetText(c.text);
        EXPECT_EQ(LinesOf(*tip), c.lines) << c.text;
        EXPECT_STREQ(tip->GetText(), c.text);
    }
    EXPECT_EQ(tip->GetLineText(tip->GetLineCount()), nullptr);
}

TEST(WndToolTip, SizesItselfToItsLines) {
    GameDesktop desktop(200, 200);
    XToolTip* tip = desktop.GetSysToolTip();
    ITTFont* font = tip->GetFont();
    ASSERT_NE(font, nullptr);

    tip->SetTextLines("ab\r\n[yc]abcdef");
    // Held as a reference so that the checks after the second text read the new size through it.
    const WRect& rect = tip->GetWindowRect();
    // The widest line counts without its tag: "abcdef", not "[yc]abcdef". The 8 and the 6 below
    // are the margins of both sides together.
    EXPECT_EQ(rect.right - rect.left, font->GetTextWidth("abcdef") + 8);
    EXPECT_EQ(rect.bottom - rect.top, 2 * font->GetHeight() + 6);

    // Without a font the size falls back to 6 per character and 12 per line, so this text needs 44
    // by 42.
    tip->SetFont(nullptr);
    tip->SetText("ab\r\n[yc]abcdef\r\nabc");
    EXPECT_EQ(rect.right - rect.left, 6 * 6 + 8);
    EXPECT_EQ(rect.bottom - rect.top, 3 * 12 + 6);
}

class ToolTipObserver : public IDesktopObserver {
public:
    void OnToolTipShow(const char* text, WPoint at) override {
        m_Calls.push_back(std::string("show ") + text + " " + std::to_string(at.x) + "," +
                          std::to_string(at.y));
    }
    void OnToolTipHide() override { m_Calls.push_back("hide"); }
    void OnAxisAdd(int32_t) override {}
    void OnAxisRemove() override {}

    std::vector<std::string> m_Calls;
};

TEST(WndToolTip, ShowingAndHidingAreToldOnceEach) {
    GameDesktop desktop(200, 200);
    ToolTipObserver observer;
    desktop.SetObserver(&observer);
    XToolTip* tip = desktop.GetSysToolTip();
    EXPECT_FALSE(tip->IsShown());
    // Hiding a tooltip that is not shown must tell the observer nothing; the expected list has no
    // entry for this call, nor for the second Hide below.
    tip->Hide();
    tip->SetText("[yc]Leader\r\nLevel 30");

    tip->Show(40, 50);
    EXPECT_TRUE(tip->IsShown());
    EXPECT_EQ(tip->GetWindowRect().left, 40);
    EXPECT_EQ(tip->GetWindowRect().top, 50);
    tip->Hide();
    tip->Hide();
    EXPECT_FALSE(tip->IsShown());

    const std::vector<std::string> expected = {"show [yc]Leader\r\nLevel 30 40,50", "hide"};
    EXPECT_EQ(observer.m_Calls, expected);
    // The tooltip is none of the desktop's windows.
    EXPECT_EQ(desktop.GetChildCount(), 0);
    // The point lies inside the shown tooltip, which must not be found as a window there.
    EXPECT_EQ(desktop.TopLevelAt(WPoint{41, 51}), nullptr);
}

class TextCanvas : public ICanvas {
public:
    void FillRect(const WRect& rect, WPixel, int32_t, int32_t) override {
        m_Calls.push_back("fill " + std::to_string(rect.left) + "," + std::to_string(rect.top));
    }
    void DrawText(ITTFont*, const char* text, int32_t x, int32_t y, WPixel color, const WRect*,
                  int32_t) override {
        m_Calls.push_back(std::string(text) + " " + std::to_string(x) + "," + std::to_string(y) + " " +
                          std::to_string(color));
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow*) override {}
    void EndWindow(XWindow*) override {}

    std::vector<std::string> m_Calls;
};

TEST(WndToolTip, DrawsADarkBoxThenEveryLineInItsColour) {
    GameDesktop desktop(200, 200);
    XToolTip* tip = desktop.GetSysToolTip();
    const int32_t height = tip->GetFont()->GetHeight();
    tip->SetText("plain\r\n[yc]gold");
    tip->Show(10, 20);
    TextCanvas canvas;

    desktop.Paint(&canvas);

    // Text starts 4 right of and 3 below the corner of the box, so 10,20 gives 14,23, and the
    // second line lies one font height lower. The box comes first, or it would cover the text.
    const std::vector<std::string> expected = {"fill 10,20", "plain 14,23 " + std::to_string(kWhite),
                                               "gold 14," + std::to_string(23 + height) + " " +
                                                   std::to_string(kYellow)};
    EXPECT_EQ(canvas.m_Calls, expected);
}

} // namespace

namespace {

// A desktop with two top-level windows side by side; the first holds a child.
struct TwoWindows {
    // Declared first and so destroyed last: the windows go while the desktop they leave still
    // exists.
    GameDesktop desktop{200, 100};
    XMainWnd left;
    XMainWnd right;
    XMainWnd child;
    TwoWindows() {
        left.SetWindowPos(WRect{0, 0, 100, 100});
        right.SetWindowPos(WRect{100, 0, 200, 100});
        child.SetWindowPos(WRect{10, 10, 50, 50});
        desktop.AddWindow(&left);
        desktop.AddWindow(&right);
        left.AddWindow(&child);
    }
    XToolTip& Tip() { return *desktop.GetSysToolTip(); }
};

} // namespace

TEST(WndToolTip, BelongsToTheWindowThatShowedIt) {
    struct Case {
        const char* name;
        std::function<void(TwoWindows&)> then;
        bool shown;
    };
    const Case cases[] = {
        {"the pointer moves within the owner",
         [](TwoWindows& w) {
             w.desktop.PointerMove(WPoint{25, 25});
         },
         true},
        {"the pointer leaves the owner's child",
         [](TwoWindows& w) {
             // Outside the child, which ends at 50, but still inside the left window that owns the
             // tooltip.
             w.desktop.PointerMove(WPoint{60, 60});
         },
         true},
        {"the pointer leaves the owner",
         [](TwoWindows& w) {
             w.desktop.PointerMove(WPoint{150, 50});
         },
         false},
        {"the owner hides", [](TwoWindows& w) { w.left.SetVisible(false); }, false},
        {"another window hides", [](TwoWindows& w) { w.right.SetVisible(false); }, true},
        {"the owner leaves the desktop", [](TwoWindows& w) { w.left.SetParent(nullptr); }, false},
        {"another window is shown over it", [](TwoWindows& w) { w.right.SetVisible(true); }, true},
        // A press puts it away whatever the button, so that it covers nothing the press opens.
        {"a left press on the owner",
         [](TwoWindows& w) {
             w.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
         },
         false},
        {"a right press on the owner",
         [](TwoWindows& w) {
             w.desktop.PointerDown(kMouseRight, WPoint{20, 20});
         },
         false},
        {"a press on another window",
         [](TwoWindows& w) {
             w.desktop.PointerDown(kMouseLeft, WPoint{150, 50});
         },
         false},
        {"a press off every window",
         [](TwoWindows& w) {
             w.desktop.PointerDown(kMouseLeft, WPoint{500, 50});
         },
         false},
        {"a button let go",
         [](TwoWindows& w) {
             w.desktop.PointerUp(kMouseRight, WPoint{20, 20});
         },
         true},
    };
    for (const Case& c : cases) {
        TwoWindows w;
        // The pointer starts over the child although the left window will own the tooltip, so
        // being over a descendant has to count as being over the owner.
        w.desktop.PointerMove(WPoint{20, 20});
        w.Tip().SetText("tip");
        w.Tip().Show(30, 30, &w.left);
        c.then(w);
        EXPECT_EQ(w.Tip().IsShown(), c.shown) << c.name;
    }

    TwoWindows w;
    w.desktop.PointerMove(WPoint{20, 20});
    {
        // Destroyed at the end of this block while it is still a child and still owns the shown
        // tooltip.
        XMainWnd gone;
        gone.SetWindowPos(WRect{0, 0, 10, 10});
        w.child.AddWindow(&gone);
        w.Tip().Show(30, 30, &gone);
    }
    EXPECT_FALSE(w.Tip().IsShown()) << "a destroyed owner takes its tooltip with it";
    w.Tip().Show(30, 30);
    w.desktop.PointerMove(WPoint{150, 50});
    w.left.SetVisible(false);
    EXPECT_TRUE(w.Tip().IsShown()) << "a tooltip without an owner stays until it is hidden";
    w.desktop.PointerDown(kMouseLeft, WPoint{150, 50});
    EXPECT_FALSE(w.Tip().IsShown()) << "or until a press";
}

namespace {

// Shows the tooltip when it is pressed.
class TippingWindow : public XMainWnd {
public:
    int32_t OnMouseDown(int32_t, int32_t, WPoint point) override {
        GetDesktop()->GetSysToolTip()->SetText("pressed");
        GetDesktop()->GetSysToolTip()->Show(point.x, point.y, this);
        return 1;
    }
};

} // namespace

TEST(WndToolTip, APressHidesTheTooltipBeforeTheWindowPressedSeesIt) {
    TwoWindows w;
    TippingWindow tipping;
    // Covers both other windows and is added last, so the press at 40,40 lands on it.
    tipping.SetWindowPos(WRect{0, 0, 200, 100});
    w.desktop.AddWindow(&tipping);
    ToolTipObserver observer;
    w.desktop.SetObserver(&observer);
    w.Tip().SetText("before");
    w.Tip().Show(5, 5);

    w.desktop.PointerDown(kMouseLeft, WPoint{40, 40});

    // If the desktop hid the tooltip after passing on the press, "hide" would come last and the
    // tooltip just opened by the window would be lost.
    EXPECT_EQ(observer.m_Calls, (std::vector<std::string>{"show before 5,5", "hide", "show pressed 40,40"}));
    EXPECT_TRUE(w.Tip().IsShown());
    // The tooltip is still shown and the observer is destroyed before the desktop, so it is
    // detached while both exist.
    w.desktop.SetObserver(nullptr);
    w.desktop.RemoveWindow(&tipping);
}

// The caret: a steady mark after the text of the one edit box that typing goes to, and nowhere
// else; it moves, comes and goes with what it depends on, and never blinks.

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XEdit.h"
#include "toolkit/XMainWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

// The caret's fills as a canvas sees them: one-pixel-wide fills in the text colour.
class CaretCanvas : public ICanvas {
public:
    void FillRect(const WRect& rect, WPixel color, int32_t, int32_t) override {
        if (color == wndsys::kTextColor && rect.right - rect.left == 1) {
            m_Carets.push_back(rect);
        }
    }
    void DrawText(ITTFont*, const char*, int32_t, int32_t, WPixel, const WRect*, int32_t) override {}
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow*) override {}
    void EndWindow(XWindow*) override {}

    std::vector<WRect> m_Carets;
};

// Keeps every press to itself, as the module's menu does over its covering edit box.
class KeepingWindow : public XMainWnd {
public:
    int32_t OnMouseDown(int32_t, int32_t, WPoint) override { return 1; }
};

// A dialog with two edit boxes, and beside it a window that covers a third one and keeps presses.
struct EditsOnADesktop {
    GameDesktop desktop{400, 300};
    XMainWnd dialog;
    XEdit first;
    XEdit second;
    KeepingWindow keeping;
    XEdit covered;
    EditsOnADesktop() {
        ITTFont* font = desktop.GetDefaultFont();
        dialog.SetWindowPos(WRect{0, 0, 200, 200});
        first.SetWindowPos(WRect{10, 10, 110, 30});
        second.SetWindowPos(WRect{10, 40, 110, 60});
        keeping.SetWindowPos(WRect{250, 0, 350, 40});
        covered.SetWindowPos(keeping.GetWindowRect());
        for (XEdit* edit : {&first, &second, &covered}) {
            edit->SetFont(font);
        }
        dialog.AddWindow(&first);
        dialog.AddWindow(&second);
        keeping.AddWindow(&covered);
        desktop.AddWindow(&dialog);
        desktop.AddWindow(&keeping);
    }
    ~EditsOnADesktop() {
        dialog.RemoveWindow(&first);
        dialog.RemoveWindow(&second);
        keeping.RemoveWindow(&covered);
    }
    // The carets each edit box paints, by name.
    std::vector<std::string> Carets() {
        std::vector<std::string> names;
        for (auto [edit, name] :
             {std::pair<XEdit*, const char*>{&first, "first"}, {&second, "second"}, {&covered, "covered"}}) {
            CaretCanvas canvas;
            edit->OnPaint(&canvas);
            if (!canvas.m_Carets.empty()) {
                names.emplace_back(name);
            }
        }
        return names;
    }
};

TEST(WndEditCaret, OnlyTheBoxThatTypingGoesToShowsACaret) {
    using Names = std::vector<std::string>;
    struct Case {
        const char* name;
        std::function<void(EditsOnADesktop&)> change;
        Names carets;
    };
    const Case cases[] = {
        {"nothing pressed", [](EditsOnADesktop&) {}, {}},
        {"the first pressed",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
         },
         {"first"}},
        {"then the second",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.desktop.PointerDown(kMouseRight, WPoint{20, 50});
         },
         {"second"}},
        {"then the dialog beside them",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.desktop.PointerDown(kMouseLeft, WPoint{150, 150});
         },
         {}},
        {"then a window that keeps the press over its own box",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.desktop.PointerDown(kMouseLeft, WPoint{300, 20});
         },
         {}},
        {"pressed, then disabled",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.first.SetEnabled(false);
         },
         {}},
        {"disabled, then pressed",
         [](EditsOnADesktop& d) {
             d.first.SetEnabled(false);
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.first.SetEnabled(true);
         },
         {}},
        {"pressed, then its dialog hidden",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.dialog.SetVisible(false);
         },
         {}},
        {"pressed, its dialog hidden and shown again",
         [](EditsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
             d.dialog.SetVisible(false);
             d.dialog.SetVisible(true);
         },
         {"first"}},
    };
    for (const Case& c : cases) {
        EditsOnADesktop d;
        c.change(d);
        EXPECT_EQ(d.Carets(), c.carets) << c.name;
        // Typing goes where the caret is.
        d.desktop.KeyText("k");
        Names typed;
        for (auto [edit, name] : {std::pair<XEdit*, const char*>{&d.first, "first"},
                                  {&d.second, "second"},
                                  {&d.covered, "covered"}}) {
            if (std::string(edit->GetText()) == "k") {
                typed.emplace_back(name);
            }
        }
        EXPECT_EQ(typed, c.carets) << c.name;
    }
}

TEST(WndEditCaret, TheCaretStandsAfterTheTextInsideTheBox) {
    EditsOnADesktop d;
    ITTFont* font = d.desktop.GetDefaultFont();
    d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    const int32_t textTop = 10 + (20 - font->GetHeight()) / 2;
    struct Case {
        const char* text;
        int32_t x;
    };
    // The text starts 3 pixels in; a text wider than the box keeps the caret 3 pixels from its right.
    const Case cases[] = {
        {"", 13}, {"ab", 13 + font->GetTextWidth("ab")}, {"a rather long text for the box", 107}};
    for (const Case& c : cases) {
        d.first.SetText(c.text);
        CaretCanvas canvas;
        d.first.OnPaint(&canvas);
        ASSERT_EQ(canvas.m_Carets.size(), 1u) << c.text;
        const WRect& caret = canvas.m_Carets[0];
        EXPECT_EQ(caret.left, c.x) << c.text;
        EXPECT_EQ(caret.top, std::max(textTop, 12)) << c.text;
        EXPECT_EQ(caret.bottom, std::min(textTop + font->GetHeight(), 28)) << c.text;
    }
}

TEST(WndEditCaret, TheBoxesWhoseCaretComesOrGoesArePaintedAgain) {
    EditsOnADesktop d;
    const auto dirty = [&d] {
        WRect rect{};
        return d.desktop.TakeDirty(&rect) ? rect : WRect{0, 0, 0, 0};
    };
    dirty();
    d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    const WRect onFirst = dirty();
    EXPECT_LE(onFirst.left, 10);
    EXPECT_LE(onFirst.top, 10);
    EXPECT_GE(onFirst.right, 110);
    EXPECT_GE(onFirst.bottom, 30);

    // From the first box to the second: both, the first to lose its caret.
    d.desktop.PointerDown(kMouseLeft, WPoint{20, 50});
    const WRect moved = dirty();
    EXPECT_LE(moved.top, 10);
    EXPECT_GE(moved.bottom, 60);

    // A press that keeps the caret where it is marks nothing for it.
    d.desktop.PointerDown(kMouseLeft, WPoint{20, 50});
    EXPECT_FALSE(d.desktop.TakeDirty(nullptr));
}

TEST(WndEditCaret, TheCaretDoesNotBlink) {
    EditsOnADesktop d;
    d.desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    d.desktop.TakeDirty(nullptr);
    const uint64_t before = d.desktop.GetInvalidationCount();
    EXPECT_EQ(d.desktop.NextTimerDue(), -1) << "the caret keeps no timer";
    for (int64_t ms = 0; ms <= 60000; ms += 100) {
        d.desktop.RunTimers(ms);
    }
    EXPECT_EQ(d.desktop.GetInvalidationCount(), before);
    EXPECT_FALSE(d.desktop.TakeDirty(nullptr));
    EXPECT_EQ(d.Carets(), std::vector<std::string>{"first"});
}

} // namespace

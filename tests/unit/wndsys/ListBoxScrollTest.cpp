// A list box that holds more lines than it shows scrolls: its top line stays in range whatever
// changes, a press picks the line under the pointer and pages on the scroll bar, the lines drawn
// start at the top line, and the desktop's wheel and arrow keys reach the right list.

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/WindowDrawing.h"
#include "toolkit/ICanvas.h"
#include "toolkit/ITTFont.h"
#include "toolkit/Signal.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Ten lines "0" to "9" of 10 pixels in a box 40 pixels high: four show, the top line goes from
// 0 to 6.
struct TenLines {
    XListBox list;
    TenLines() {
        list.SetWindowPos(WRect{100, 50, 200, 90});
        list.SetItemHeight(10);
        for (int i = 0; i < 10; ++i) {
            list.AddString(std::to_string(i).c_str());
        }
    }
};

TEST(WndListBoxScroll, TheTopLineStaysWithinTheLinesThatCanShow) {
    struct Case {
        const char* name;
        std::function<void(XListBox&)> change;
        int32_t top;
    };
    const Case cases[] = {
        {"a new list", [](XListBox&) {}, 0},
        {"set inside", [](XListBox& l) { l.SetTopIndex(4); }, 4},
        {"set past the last page", [](XListBox& l) { l.SetTopIndex(9); }, 6},
        {"set above the first line", [](XListBox& l) { l.SetTopIndex(-3); }, 0},
        {"scrolled down and up", [](XListBox& l) { l.ScrollLines(5), l.ScrollLines(-2); }, 3},
        {"scrolled far", [](XListBox& l) { l.ScrollLines(INT32_MAX); }, 6},
        {"a line below the view", [](XListBox& l) { l.ScrollIntoView(8); }, 5},
        {"a line above the view", [](XListBox& l) { l.SetTopIndex(6), l.ScrollIntoView(2); }, 2},
        {"a line in view", [](XListBox& l) { l.SetTopIndex(3), l.ScrollIntoView(6); }, 3},
        {"no such line", [](XListBox& l) { l.SetTopIndex(3), l.ScrollIntoView(10), l.ScrollIntoView(-1); },
         3},
        {"lines deleted at the end",
         [](XListBox& l) { l.SetTopIndex(6), l.DeleteString(9), l.DeleteString(8); }, 4},
        {"lines deleted by slot", [](XListBox& l) { l.SetTopIndex(6), l.DeleteSlot(0), l.DeleteSlot(1); }, 4},
        {"taller lines", [](XListBox& l) { l.SetTopIndex(6), l.SetItemHeight(20); }, 6},
        {"lines as tall as the box", [](XListBox& l) { l.SetTopIndex(6), l.SetItemHeight(40); }, 6},
        {"all lines fit", [](XListBox& l) { l.SetTopIndex(6), l.SetItemHeight(4); }, 0},
        {"emptied and filled again",
         [](XListBox& l) {
             l.SetTopIndex(6);
             l.ResetContent();
             for (int i = 0; i < 10; ++i) {
                 l.AddString("again");
             }
         },
         0},
    };
    for (const Case& c : cases) {
        TenLines ten;
        c.change(ten.list);
        EXPECT_EQ(ten.list.GetTopIndex(), c.top) << c.name;
        EXPECT_EQ(ten.list.HasScrollBar(), ten.list.GetCount() > ten.list.GetShownCount()) << c.name;
    }
    // A box lower than one line still shows one, and so scrolls a line at a time.
    TenLines flat;
    flat.list.SetWindowPos(WRect{100, 50, 200, 55});
    EXPECT_EQ(flat.list.GetShownCount(), 1);
    flat.list.ScrollIntoView(9);
    EXPECT_EQ(flat.list.GetTopIndex(), 9);
}

class Selections final : public BasicConnection1 {
public:
    explicit Selections(std::vector<int32_t>* lines) : m_pLines(lines) {}
    XWindow* GetTarget() override { return nullptr; }
    void Free() override { delete this; }
    void Invoke(int32_t line) override { m_pLines->push_back(line); }

private:
    std::vector<int32_t>* m_pLines;
};

TEST(WndListBoxScroll, APressPicksTheLineUnderThePointerAndTheBarPages) {
    TenLines ten;
    XListBox& list = ten.list;
    std::vector<int32_t> told;
    list.GetSelectSignal().connect(new Selections(&told));
    list.SetTopIndex(3);

    // The second line shown is line 4; the scroll bar's column holds no line.
    EXPECT_EQ(list.LineAt(WPoint{150, 65}), 4);
    EXPECT_EQ(list.LineAt(WPoint{200 - XListBox::kScrollBarWidth, 65}), -1);
    EXPECT_EQ(list.OnMouseDown(kMouseLeft, 0, WPoint{150, 65}), 1);
    EXPECT_EQ(list.GetCurSel(), 4);

    // The thumb covers four tenths of the bar, as far down the rest of it as the top line is of 6.
    struct Press {
        int32_t y;
        int32_t top;
    };
    const Press presses[] = {{51, 0}, {89, 4}, {89, 6}, {89, 6}, {51, 2}, {70, 2}};
    for (const Press& p : presses) {
        EXPECT_EQ(list.OnMouseDown(kMouseLeft, 0, WPoint{198, p.y}), 1) << p.y;
        EXPECT_EQ(list.GetTopIndex(), p.top) << "a press at " << p.y;
    }
    EXPECT_EQ(told, std::vector<int32_t>{4}) << "a press on the bar selects nothing";
    EXPECT_EQ(list.GetCurSel(), 4);
}

class PaintLog : public ICanvas {
public:
    void FillRect(const WRect& rect, WPixel color, int32_t, int32_t) override {
        m_Calls.push_back("fill " + std::to_string(rect.left) + "," + std::to_string(rect.top) + "," +
                          std::to_string(rect.right) + "," + std::to_string(rect.bottom) + " " +
                          std::to_string(color));
    }
    void DrawText(ITTFont*, const char* text, int32_t, int32_t y, WPixel, const WRect* clip,
                  int32_t) override {
        m_Calls.push_back(std::string("text ") + text + " " + std::to_string(y) + " clip to " +
                          std::to_string(clip->right));
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow*) override {}
    void EndWindow(XWindow*) override {}

    std::vector<std::string> m_Calls;
};

TEST(WndListBoxScroll, TheLinesDrawnStartAtTheTopLineAndTheThumbShowsWhere) {
    GameDesktop desktop(300, 200);
    TenLines ten;
    XListBox& list = ten.list;
    list.SetFont(desktop.GetDefaultFont());
    list.SetTopIndex(6);
    list.SetCurSel(7);
    PaintLog canvas;

    list.OnPaint(&canvas);

    const int32_t offset = (10 - desktop.GetDefaultFont()->GetHeight()) / 2;
    const auto text = [offset](int line, int row) {
        return "text " + std::to_string(line) + " " + std::to_string(50 + 10 * row + offset) + " clip to 196";
    };
    const auto fill = [](const char* rect, int color) {
        return std::string("fill ") + rect + " " + std::to_string(color);
    };
    // The thumb, 16 of the 40 pixels, sits at the foot of the bar with the last line shown.
    const std::vector<std::string> expected = {
        text(6, 0),
        fill("100,60,196,70", wndsys::kSelectionColor),
        text(7, 1),
        text(8, 2),
        text(9, 3),
        fill("196,50,200,90", wndsys::kScrollTrackColor),
        fill("196,74,200,90", wndsys::kScrollThumbColor),
    };
    EXPECT_EQ(canvas.m_Calls, expected);

    // Lines that fit draw no bar, and their text reaches the right edge.
    list.SetItemHeight(4);
    canvas.m_Calls.clear();
    list.OnPaint(&canvas);
    ASSERT_FALSE(canvas.m_Calls.empty());
    EXPECT_NE(canvas.m_Calls.back().find("clip to 200"), std::string::npos) << canvas.m_Calls.back();
}

// A dialog on the desktop that passes presses to its children: a list of ten lines over one of
// two, and a second list beside them.
struct ListsOnADesktop {
    GameDesktop desktop{400, 300};
    XMainWnd dialog;
    TenLines ten;
    XListBox other;
    ListsOnADesktop() {
        dialog.SetWindowPos(WRect{50, 20, 350, 280});
        other.SetWindowPos(WRect{220, 50, 320, 70});
        other.SetItemHeight(10);
        for (const char* text : {"a", "b", "c", "d", "e"}) {
            other.AddString(text);
        }
        dialog.AddWindow(&ten.list);
        dialog.AddWindow(&other);
        desktop.AddWindow(&dialog);
    }
    ~ListsOnADesktop() {
        dialog.RemoveWindow(&ten.list);
        dialog.RemoveWindow(&other);
    }
};

TEST(WndListBoxScroll, TheWheelScrollsTheListUnderThePointer) {
    struct Case {
        const char* name;
        std::function<void(ListsOnADesktop&)> before;
        WPoint at;
        int32_t notches;
        int32_t top;      // of the ten lines
        int32_t otherTop; // of the five
    };
    const Case cases[] = {
        {"toward the user", [](ListsOnADesktop&) {}, {150, 60}, 1, 3, 0},
        {"three notches, past the end", [](ListsOnADesktop&) {}, {150, 60}, 3, 6, 0},
        {"away from the user", [](ListsOnADesktop& d) { d.ten.list.SetTopIndex(5); }, {150, 60}, -1, 2, 0},
        {"over the other list", [](ListsOnADesktop&) {}, {250, 60}, 1, 0, 3},
        {"over the dialog beside the lists", [](ListsOnADesktop&) {}, {150, 200}, 1, 0, 0},
        {"over no window", [](ListsOnADesktop&) {}, {10, 10}, 1, 0, 0},
        {"a disabled list", [](ListsOnADesktop& d) { d.ten.list.SetEnabled(false); }, {150, 60}, 1, 0, 0},
        {"a hidden dialog", [](ListsOnADesktop& d) { d.dialog.SetVisible(false); }, {150, 60}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ListsOnADesktop d;
        c.before(d);
        d.desktop.PointerWheel(c.at, c.notches);
        EXPECT_EQ(d.ten.list.GetTopIndex(), c.top) << c.name;
        EXPECT_EQ(d.other.GetTopIndex(), c.otherTop) << c.name;
        EXPECT_EQ(d.desktop.GetPointer().x, c.at.x) << c.name << ": the pointer goes where the wheel turns";
    }
}

TEST(WndListBoxScroll, TheArrowKeysScrollTheListThatTookTheLastPress) {
    struct Case {
        const char* name;
        std::function<void(ListsOnADesktop&)> between;
        int32_t top; // of the ten lines after a press on them, down twice and up once
        int32_t otherTop;
    };
    const Case cases[] = {
        {"pressed", [](ListsOnADesktop&) {}, 1, 0},
        {"then the other list pressed",
         [](ListsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{250, 55});
         },
         0, 1},
        {"then the dialog pressed beside them",
         [](ListsOnADesktop& d) {
             d.desktop.PointerDown(kMouseLeft, WPoint{150, 200});
         },
         0, 0},
        {"then disabled", [](ListsOnADesktop& d) { d.ten.list.SetEnabled(false); }, 0, 0},
        {"then its dialog hidden", [](ListsOnADesktop& d) { d.dialog.SetVisible(false); }, 0, 0},
        {"then taken off the dialog and put back",
         [](ListsOnADesktop& d) {
             d.dialog.RemoveWindow(&d.ten.list);
             d.dialog.AddWindow(&d.ten.list);
         },
         0, 0},
    };
    for (const Case& c : cases) {
        ListsOnADesktop d;
        d.desktop.KeyArrowDown();
        d.desktop.PointerDown(kMouseLeft, WPoint{150, 55});
        c.between(d);
        d.desktop.KeyArrowDown();
        d.desktop.KeyArrowDown();
        d.desktop.KeyArrowUp();
        EXPECT_EQ(d.ten.list.GetTopIndex(), c.top) << c.name;
        EXPECT_EQ(d.other.GetTopIndex(), c.otherTop) << c.name;
    }
}

} // namespace

/*
 * Sends pointer and key events into a desktop and checks which windows receive them and in what
 * order. Windows that write to a shared log stand in for dialogs; a test builds a small tree of
 * them, calls the desktop's pointer methods and compares the whole log. Buttons, lists and edit
 * boxes are checked by their state and by connections that record what their signals tell. The
 * log's order matters as much as its entries, since entering, activating and pressing follow one
 * another within a single call.
 */
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/Signal.h"
#include "toolkit/WinFunctions.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Log = std::vector<std::string>;

// Writes every pointer event and activation it gets into a shared log. Transparent left of
// m_nClearLeftOf, and when asked, runs a test's code on enter or exit.
class EventWindow : public XMainWnd {
public:
    EventWindow(const char* name, WRect rect, Log* log) : m_Name(name), m_pLog(log) { SetWindowPos(rect); }

    // Adds a see-through strip on the left to whatever the base class finds transparent. With the
    // default of INT32_MIN no x lies below the limit, and the base class alone decides.
    bool IsTransparent(WPoint point) override {
        return point.x < m_nClearLeftOf || XMainWnd::IsTransparent(point);
    }
    // Logs before handing on, so a parent's entry stands before the entry its child makes during
    // the same press.
    int32_t OnMouseDown(int32_t button, int32_t flags, WPoint point) override {
        m_pLog->push_back(m_Name + " down");
        return XMainWnd::OnMouseDown(button, flags, point);
    }
    int32_t OnMouseUp(int32_t button, int32_t flags, WPoint point) override {
        m_pLog->push_back(m_Name + " up");
        return XMainWnd::OnMouseUp(button, flags, point);
    }
    int32_t OnMouseMove(int32_t button, int32_t flags, WPoint point) override {
        m_pLog->push_back(m_Name + " move");
        return XMainWnd::OnMouseMove(button, flags, point);
    }
    // The entry is written before the test's code runs, so the log is right even when that code
    // destroys windows.
    int32_t OnMouseEnter() override {
        m_pLog->push_back(m_Name + " enter");
        if (m_OnEnter) {
            m_OnEnter();
        }
        return 0;
    }
    int32_t OnMouseExit() override {
        m_pLog->push_back(m_Name + " exit");
        if (m_OnExit) {
            m_OnExit();
        }
        return 0;
    }
    void OnActivate(bool active) override { m_pLog->push_back(m_Name + (active ? " on" : " off")); }

    std::string m_Name;
    Log* m_pLog;
    int32_t m_nClearLeftOf = INT32_MIN;
    std::function<void()> m_OnEnter;
    std::function<void()> m_OnExit;
};

// A plain window that takes every press itself.
class TakingWindow : public XWindow {
public:
    TakingWindow(const char* name, WRect rect, Log* log) : m_Name(name), m_pLog(log) { SetWindowPos(rect); }
    int32_t OnMouseDown(int32_t, int32_t, WPoint) override {
        m_pLog->push_back(m_Name + " down");
        // A non-zero result says the press was taken; the parent returns it to its own caller.
        return 1;
    }

    std::string m_Name;
    Log* m_pLog;
};

// Keeps presses to itself instead of handing them to its children.
class KeepingWindow : public EventWindow {
public:
    using EventWindow::EventWindow;
    int32_t OnMouseDown(int32_t, int32_t, WPoint) override {
        m_pLog->push_back(m_Name + " kept");
        return 1;
    }
};

// Made with new and handed to a signal, which ends it through Free. The count belongs to the test
// and has to exist whenever the signal emits.
class CountingConnection final : public BasicConnection0 {
public:
    explicit CountingConnection(int* count) : m_pCount(count) {}
    XWindow* GetTarget() override { return nullptr; }
    void Free() override { delete this; }
    void Invoke() override { ++*m_pCount; }

private:
    int* m_pCount;
};

// Keeps each argument in order, so a test sees how often a signal was emitted as well as with
// what. It serves both the list's line numbers and the edit box's lengths.
class SelectionConnection final : public BasicConnection1 {
public:
    explicit SelectionConnection(std::vector<int32_t>* lines) : m_pLines(lines) {}
    XWindow* GetTarget() override { return nullptr; }
    void Free() override { delete this; }
    void Invoke(int32_t line) override { m_pLines->push_back(line); }

private:
    std::vector<int32_t>* m_pLines;
};

TEST(WndPointer, APressGoesThroughWhereTheTopWindowIsTransparent) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow lower("lower", WRect{0, 0, 100, 100}, &log);
    EventWindow upper("upper", WRect{0, 0, 100, 100}, &log);
    // The upper window covers the lower one completely but is clear for x below 50: at 20 the
    // press belongs to the lower window, at 70 to the upper one.
    upper.m_nClearLeftOf = 50;
    desktop.AddWindow(&lower);
    desktop.AddWindow(&upper);

    struct Case {
        WPoint at;
        XWindow* receiver;
    };
    const Case cases[] = {{{20, 20}, &lower}, {{70, 20}, &upper}, {{150, 20}, nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(desktop.TopLevelAt(c.at), c.receiver) << c.at.x;
    }

    desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    desktop.PointerUp(kMouseLeft, WPoint{20, 20});
    // Raised by the press, the lower window is on top now.
    desktop.PointerDown(kMouseLeft, WPoint{70, 20});

    // One press enters, activates and then delivers. The second press, at a point where the upper
    // window was opaque, now reaches the raised lower window, which is already entered and active
    // and so logs only "down".
    const Log expected = {"lower enter", "lower on", "lower down", "lower up", "lower down"};
    EXPECT_EQ(log, expected);
}

TEST(WndPointer, ExitsGoInnermostFirstAndEntersOutermostFirst) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow a("a", WRect{0, 0, 100, 100}, &log);
    EventWindow a1("a1", WRect{10, 10, 50, 50}, &log);
    EventWindow b("b", WRect{200, 0, 300, 100}, &log);
    EventWindow b1("b1", WRect{210, 10, 250, 50}, &log);
    // Transparency only decides the top-level window; a child under the pointer is entered anyway.
    b1.m_nClearLeftOf = 1000;
    desktop.AddWindow(&a);
    desktop.AddWindow(&b);
    a.AddWindow(&a1);
    b.AddWindow(&b1);

    struct Step {
        WPoint to;
        Log events;
    };
    // Steps build on each other, as the desktop remembers which windows the pointer is in. The
    // first enters a and its child. The second leaves both, child first, then enters b and b1; the
    // move stops at b, because b1 is transparent there. The third point is in b but outside b1,
    // and the last is outside everything.
    const Step steps[] = {
        {{20, 20}, {"a enter", "a1 enter", "a move", "a1 move"}},
        {{220, 20}, {"a1 exit", "a exit", "b enter", "b1 enter", "b move"}},
        {{205, 5}, {"b1 exit", "b move"}},
        {{500, 500}, {"b exit"}},
    };
    for (const Step& step : steps) {
        // Clears the entries only; the windows stay entered from the step before.
        log.clear();
        desktop.PointerMove(step.to);
        EXPECT_EQ(log, step.events) << step.to.x << "," << step.to.y;
    }
    WPoint cursor{};
    // The position is kept as given, even though 500 lies beyond the 400 by 400 desktop.
    WinGetCursorPos(&cursor);
    EXPECT_EQ(cursor.x, 500);
    EXPECT_EQ(desktop.GetPointer().y, 500);
    // The children are locals, so they are taken out by hand and no parent still holds one when
    // the locals go.
    a.RemoveWindow(&a1);
    b.RemoveWindow(&b1);
}

TEST(WndPointer, APressActivatesBeforeItIsDeliveredAndEmptyDesktopDeactivates) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow a("a", WRect{0, 0, 100, 100}, &log);
    desktop.AddWindow(&a);

    desktop.PointerDown(kMouseLeft, WPoint{10, 10});
    // The right button is delivered as well, but a is already active and gets no second "on".
    desktop.PointerDown(kMouseRight, WPoint{10, 10});
    // No window lies here, so the press is delivered to nobody; a is first left and then
    // deactivated.
    desktop.PointerDown(kMouseLeft, WPoint{300, 300});

    const Log expected = {"a enter", "a on", "a down", "a down", "a exit", "a off"};
    EXPECT_EQ(log, expected);
    EXPECT_EQ(desktop.GetActiveWindow(), nullptr);
}

TEST(WndPointer, ActivatingTheActiveWindowRaisesIt) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow a("a", WRect{0, 0, 100, 100}, &log);
    EventWindow b("b", WRect{0, 0, 100, 100}, &log);
    desktop.AddWindow(&a);
    a.SetActive();
    desktop.AddWindow(&b);
    ASSERT_EQ(desktop.TopLevelAt(WPoint{10, 10}), &b) << "a window shown later lies over the active one";
    // a is already active, yet this call still has work to do: b was added later and covers it.
    a.SetActive();
    EXPECT_EQ(desktop.TopLevelAt(WPoint{10, 10}), &a);
    // A single entry also shows that adding b did not activate it.
    EXPECT_EQ(log, (Log{"a on"})) << "no second activation";
}

TEST(WndPointer, AMainWindowHandsThePressToItsChildUnlessItKeepsIt) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow passing("passing", WRect{0, 0, 100, 100}, &log);
    KeepingWindow keeping("keeping", WRect{200, 0, 300, 100}, &log);
    TakingWindow first("first", WRect{10, 10, 50, 50}, &log);
    TakingWindow second("second", WRect{210, 10, 250, 50}, &log);
    passing.AddWindow(&first);
    keeping.AddWindow(&second);
    desktop.AddWindow(&passing);
    desktop.AddWindow(&keeping);

    // Called directly and not through the desktop, so no enter or activation is logged. The 1
    // comes from the child under the point; at (80, 80) there is no child and the result is 0.
    EXPECT_EQ(passing.OnMouseDown(kMouseLeft, 0, WPoint{20, 20}), 1);
    EXPECT_EQ(passing.OnMouseDown(kMouseLeft, 0, WPoint{80, 80}), 0);
    // The point lies over the second child, but its parent does not hand the press on, so the
    // child writes no entry.
    desktop.PointerDown(kMouseLeft, WPoint{220, 20});

    const Log expected = {"passing down",  "first down", "passing down",
                          "keeping enter", "keeping on", "keeping kept"};
    EXPECT_EQ(log, expected);
    passing.RemoveWindow(&first);
    keeping.RemoveWindow(&second);
}

TEST(WndPointer, AWindowDestroyedByAHandlerIsNeitherEnteredNorMoved) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow a("a", WRect{0, 0, 100, 100}, &log);
    // On the heap, because the exit handler deletes it. Its child is marked for automatic deletion
    // and goes with it, so neither may be touched after the handler has run.
    auto* b = new EventWindow("b", WRect{50, 0, 200, 100}, &log);
    auto* b1 = new EventWindow("b1", WRect{60, 10, 90, 50}, &log);
    b1->SetAutoDelete(true);
    b->AddWindow(b1);
    desktop.AddWindow(&a);
    desktop.AddWindow(b);
    b->m_nClearLeftOf = 150;
    desktop.PointerMove(WPoint{20, 20});

    // Leaving a takes b (and b1 with it) away just as the pointer was about to come into them.
    a.m_OnExit = [&] { delete b; };
    // Makes b opaque again. At (70, 20) it lies over a, so the move has to leave a for b and b1.
    b->m_nClearLeftOf = INT32_MIN;
    desktop.PointerMove(WPoint{70, 20});

    // The deleted windows get neither enter nor move. With b gone, a is what lies under the
    // pointer, and it gets the move without another enter.
    const Log expected = {"a enter", "a move", "a exit", "a move"};
    EXPECT_EQ(log, expected);
}

TEST(WndPointer, AButtonClicksOnlyOnAPressAndReleaseOverIt) {
    struct Case {
        const char* name;
        bool enabled;
        int32_t button;
        WPoint release;
        int clicks;
    };
    // The button covers 10 to 50, so (20, 20) is over it and (80, 80) is on the panel beside it.
    // Each row but the first breaks one condition for a click.
    const Case cases[] = {
        {"press and release over it", true, kMouseLeft, {20, 20}, 1},
        {"released elsewhere", true, kMouseLeft, {80, 80}, 0},
        {"disabled", false, kMouseLeft, {20, 20}, 0},
        {"right button", true, kMouseRight, {20, 20}, 0},
    };
    for (const Case& c : cases) {
        Log log;
        GameDesktop desktop(400, 400);
        EventWindow panel("panel", WRect{0, 0, 100, 100}, &log);
        XButton button;
        button.SetWindowPos(WRect{10, 10, 50, 50});
        button.SetEnabled(c.enabled);
        int clicks = 0;
        button.GetClickSignal().connect(new CountingConnection(&clicks));
        panel.AddWindow(&button);
        desktop.AddWindow(&panel);

        desktop.PointerDown(c.button, WPoint{20, 20});
        // The pointer travels to the release point first, so the button has seen it leave before
        // the release comes.
        desktop.PointerMove(c.release);
        desktop.PointerUp(c.button, c.release);

        EXPECT_EQ(clicks, c.clicks) << c.name;
        panel.RemoveWindow(&button);
    }
}

TEST(WndPointer, APressOnAListLineSelectsItAndTellsTheLine) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow panel("panel", WRect{0, 0, 200, 200}, &log);
    XListBox list;
    list.SetWindowPos(WRect{10, 10, 110, 110});
    list.SetItemHeight(20);
    list.AddString("zero");
    list.AddString("one");
    list.AddString("two");
    std::vector<int32_t> told;
    list.GetSelectSignal().connect(new SelectionConnection(&told));
    panel.AddWindow(&list);
    desktop.AddWindow(&panel);

    desktop.PointerDown(kMouseLeft, WPoint{20, 55});
    EXPECT_EQ(list.GetCurSel(), 2);
    // Below the last line: nothing is selected anew and nothing is told.
    EXPECT_EQ(list.OnMouseDown(kMouseLeft, 0, WPoint{20, 75}), 0);
    EXPECT_EQ(list.OnMouseDown(kMouseLeft, 0, WPoint{20, 10}), 1);

    // Two entries for three presses: the one below the lines told nothing.
    EXPECT_EQ(told, (std::vector<int32_t>{2, 0}));
    EXPECT_EQ(list.GetCurSel(), 0);
    panel.RemoveWindow(&list);
}

// Typing goes to the edit box under the last press, GBK characters whole, and each change is
// told with the new length; a press elsewhere, a hidden dialog or a disabled box takes nothing.
TEST(WndPointer, TypingGoesToTheLastPressedEditBox) {
    Log log;
    GameDesktop desktop(400, 400);
    EventWindow dialog("dialog", WRect{0, 0, 200, 200}, &log);
    XEdit edit;
    edit.SetWindowPos(WRect{10, 10, 110, 30});
    std::vector<int32_t> lengths;
    edit.GetChangeSignal().connect(new SelectionConnection(&lengths));
    dialog.AddWindow(&edit);
    desktop.AddWindow(&dialog);

    // Nothing has been pressed yet, so this text goes nowhere; the lengths checked below have no
    // entry for it.
    desktop.KeyText("lost");
    desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    // Three bytes in one call make one change, told as length 3, with the two-byte character kept
    // whole.
    desktop.KeyText("a\xC1\xD6");
    desktop.KeyText("5");
    // The literal is split because a hex escape takes in every hex digit after it, and "\xD65"
    // would be a single escape.
    EXPECT_STREQ(edit.GetText(), "a\xC1\xD6"
                                 "5");
    // The first call removes the digit, leaving 3 bytes; the second removes both bytes of the
    // character, leaving 1.
    desktop.KeyBackspace();
    desktop.KeyBackspace();
    EXPECT_STREQ(edit.GetText(), "a");
    // A lone lead byte at the end is one character.
    edit.SetText("\xC1\xD6\xC1");
    desktop.KeyBackspace();
    EXPECT_STREQ(edit.GetText(), "\xC1\xD6");
    // A lead byte before a byte that cannot trail it is drawn as a character of its own, and so
    // only the digit goes.
    edit.SetText("\xC1"
                 "5");
    desktop.KeyBackspace();
    EXPECT_STREQ(edit.GetText(), "\xC1");
    // 3 and 4 come from typing, 3 and 1 from the first two backspaces, 2 and 1 from the later
    // ones. The SetText calls in between tell nothing.
    EXPECT_EQ(lengths, (std::vector<int32_t>{3, 4, 3, 1, 2, 1}));

    // before takes the box out of reach in one way, and after undoes it so that the next row
    // starts from the same state.
    struct Case {
        const char* name;
        std::function<void()> before;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"a press beside the box",
         [&] {
             desktop.PointerDown(kMouseLeft, WPoint{150, 150});
         },
         [] {}},
        {"a hidden dialog", [&] { dialog.SetVisible(false); }, [&] { dialog.SetVisible(true); }},
        {"a disabled box", [&] { edit.SetEnabled(false); }, [&] { edit.SetEnabled(true); }},
        {"a removed box", [&] { dialog.RemoveWindow(&edit); }, [&] { dialog.AddWindow(&edit); }},
    };
    for (const Case& c : cases) {
        // Pressed anew for each row, since the row before may have taken the typing away from the
        // box.
        desktop.PointerDown(kMouseLeft, WPoint{20, 20});
        edit.SetText("x");
        c.before();
        desktop.KeyText("y");
        desktop.KeyBackspace();
        c.after();
        EXPECT_STREQ(edit.GetText(), "x") << c.name;
    }
    dialog.RemoveWindow(&edit);
}

} // namespace

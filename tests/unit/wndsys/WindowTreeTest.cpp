/*
 * Checks the window tree under a GameDesktop: who deletes whom, how windows change parents, move,
 * paint, report dirty areas, become active and hold images. Most tests build a small tree, act on
 * it through the desktop or a window, and compare the result with a log kept by a canvas or window
 * class defined here. Several of those classes change the tree or the activation from inside a
 * callback, since the loops that call them must survive that. Windows on the stack are owned by
 * the test and usually taken out of their parent by hand, while those on the heap are marked for
 * auto-delete or deleted explicitly.
 */
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "support/AllocationCounter.h"
#include "toolkit/CImageLoader.h"
#include "toolkit/CWndSysHelper.h"
#include "toolkit/IBitmap.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "toolkit/XButton.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XToolTip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

// Tells the test when it goes.
class TrackedWindow : public XWindow {
public:
    // The flag is written from the destructor, so it must outlive the window.
    explicit TrackedWindow(bool* destroyed) : m_pDestroyed(destroyed) {}
    ~TrackedWindow() override { *m_pDestroyed = true; }

private:
    bool* m_pDestroyed;
};

// A window class of the module's kind: child controls as members, shown through AddWindow.
class PanelWithMembers : public XMainWnd {
public:
    // The controls are members and must not be marked for auto-delete, as the parent would then
    // delete memory inside itself. They are destroyed before the XMainWnd base, so each has to
    // leave the window's child list on its own before the base destructor goes through it.
    PanelWithMembers() {
        SetWindowPos(WRect{0, 0, 100, 100});
        m_Ok.SetWindowPos(WRect{10, 10, 50, 30});
        m_List.SetWindowPos(WRect{10, 40, 90, 90});
        AddWindow(&m_Ok);
        AddWindow(&m_List);
    }

    XButton m_Ok;
    XListBox m_List;
};

// Writes down what is painted, one entry a call, by window id.
class RecordingCanvas : public ICanvas {
public:
    // The colour is written in decimal, so a window coloured 0x1111 appears as 4369.
    void FillRect(const WRect& rect, WPixel color, int32_t, int32_t alpha) override {
        m_Log.push_back("fill " + std::to_string(rect.left) + "," + std::to_string(rect.top) + " " +
                        std::to_string(color) + " a" + std::to_string(alpha));
    }
    void DrawText(ITTFont*, const char* text, int32_t x, int32_t y, WPixel, const WRect*, int32_t) override {
        m_Log.push_back("text " + std::string(text) + " " + std::to_string(x) + "," + std::to_string(y));
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        m_Log.push_back("bitmap");
    }
    void BeginWindow(XWindow* window) override {
        m_Log.push_back("begin " + std::to_string(window->GetId()));
    }
    void EndWindow(XWindow* window) override { m_Log.push_back("end " + std::to_string(window->GetId())); }

    std::vector<std::string> m_Log;
};

// Only counts, so that painting through it allocates nothing of its own.
class CountingCanvas : public ICanvas {
public:
    void FillRect(const WRect&, WPixel, int32_t, int32_t) override { ++m_nCalls; }
    void DrawText(ITTFont*, const char*, int32_t, int32_t, WPixel, const WRect*, int32_t) override {
        ++m_nCalls;
    }
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {
        ++m_nCalls;
    }
    void BeginWindow(XWindow*) override { ++m_nCalls; }
    void EndWindow(XWindow*) override { ++m_nCalls; }

    int m_nCalls = 0;
};

// Auto-delete makes the parent the owner: the caller gets a pointer to use but must not delete it,
// and it is valid only as long as the parent keeps the window.
XWindow* ColoredWindow(XWindow* parent, int32_t id, WRect rect, WPixel color) {
    auto* window = new XWindow;
    window->SetId(id);
    window->SetWindowPos(rect);
    window->SetBackColor(color);
    window->SetAutoDelete(true);
    parent->AddWindow(window);
    return window;
}

TEST(WndTree, DestroyingAParentDeletesItsOwnChildrenAndLetsTheOthersGo) {
    // Both flags stand before the window on the stack, whose destructor still writes to its flag
    // at the end of the test.
    bool ownedGone = false;
    bool keptGone = false;
    TrackedWindow kept(&keptGone);
    auto* parent = new XWindow;
    auto* owned = new TrackedWindow(&ownedGone);
    owned->SetAutoDelete(true);
    parent->AddWindow(owned);
    parent->AddWindow(&kept);
    ASSERT_EQ(parent->GetChildCount(), 2);

    delete parent;

    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
    // Were the parent still remembered, the destructor of the kept window would try to leave a
    // parent that is already deleted.
    EXPECT_EQ(kept.GetParent(), nullptr);
}

TEST(WndTree, MemberControlsLeaveTheirWindowWhileItGoes) {
    GameDesktop desktop(800, 600);
    auto* panel = new PanelWithMembers;
    desktop.AddWindow(panel);
    // The member button is hovered and the panel active: the desktop must forget both.
    desktop.PointerMove(WPoint{20, 20});
    desktop.PointerDown(kMouseLeft, WPoint{20, 20});
    // The press landed on the button, yet it is the top-level window around it that becomes
    // active.
    ASSERT_EQ(desktop.GetActiveWindow(), panel);

    delete panel;

    EXPECT_EQ(desktop.GetChildCount(), 0);
    EXPECT_EQ(desktop.GetActiveWindow(), nullptr);
    // Would reach the destroyed button's exit handler if it were still remembered.
    desktop.PointerMove(WPoint{500, 500});
    // Escape goes to the active window, so this would call into the deleted panel if the desktop
    // still held it.
    desktop.KeyEscape();
}

TEST(WndTree, DesktopDeletesItsOwnWindowsKeepsTheOthersAndLeavesTheHelper) {
    bool ownedGone = false;
    bool keptGone = false;
    TrackedWindow kept(&keptGone);
    auto* desktop = new GameDesktop(640, 480);
    auto* owned = new TrackedWindow(&ownedGone);
    owned->SetAutoDelete(true);
    desktop->AddWindow(owned);
    desktop->AddWindow(&kept);
    wndsys::SetGameDesktop(desktop);

    delete desktop;

    EXPECT_TRUE(ownedGone);
    EXPECT_FALSE(keptGone);
    EXPECT_EQ(kept.GetParent(), nullptr);
    // The helper reaches the desktop through a global pointer, which the desktop's destructor has
    // to clear so that later callers find null instead of a deleted object.
    EXPECT_EQ(CWndSysHelper().GetGameDesktop(), nullptr);
}

TEST(WndTree, AddingTakesAChildFromItsOldParentAndNeverTwice) {
    XWindow first;
    XWindow second;
    XWindow child;
    first.AddWindow(&child);
    first.AddWindow(&child);
    EXPECT_EQ(first.GetChildCount(), 1);

    // No RemoveWindow comes first: adding alone must take the child out of the old list, or it
    // would stand in two.
    second.AddWindow(&child);
    EXPECT_EQ(first.GetChildCount(), 0);
    EXPECT_EQ(second.GetChild(0), &child);
    EXPECT_EQ(child.GetParent(), &second);

    // A window cannot take in its own ancestor.
    child.AddWindow(&second);
    EXPECT_EQ(child.GetChildCount(), 0);
    second.RemoveWindow(&child);
}

TEST(WndTree, MovingCarriesDescendantsAndPlacingDoesNot) {
    XWindow parent;
    XWindow child;
    XWindow grandchild;
    parent.SetWindowPos(WRect{0, 0, 100, 100});
    child.SetWindowPos(WRect{10, 10, 50, 50});
    grandchild.SetWindowPos(WRect{20, 20, 30, 30});
    parent.AddWindow(&child);
    child.AddWindow(&grandchild);

    // Rectangles share one coordinate system instead of being relative to the parent, so a move
    // has to shift each descendant itself: the child's left goes from 10 to 15, the grandchild's
    // top from 20 to 17.
    parent.MoveWindow(5, -3);
    EXPECT_EQ(child.GetWindowRect().left, 15);
    EXPECT_EQ(grandchild.GetWindowRect().top, 17);
    EXPECT_EQ(grandchild.GetWindowRect().bottom, 27);

    // Placing changes the parent's rectangle alone, even though it moves the corner back and
    // leaves the child outside.
    parent.SetWindowPos(WRect{0, 0, 10, 10});
    EXPECT_EQ(child.GetWindowRect().left, 15);
    child.RemoveWindow(&grandchild);
    parent.RemoveWindow(&child);
}

TEST(WndTree, PaintsVisibleWindowsBottomToTopThenTheToolTip) {
    GameDesktop desktop(200, 200);
    XWindow* lower = ColoredWindow(&desktop, 1, WRect{0, 0, 50, 50}, 0x1111);
    ColoredWindow(lower, 11, WRect{5, 5, 20, 20}, 0x2222);
    // An invisible window leaves no trace in the log, not even a begin.
    ColoredWindow(lower, 12, WRect{6, 6, 20, 20}, 0x3333)->SetVisible(false);
    // With alpha 0 the window is still visited, so begin and end are logged, but the fill is left
    // out.
    ColoredWindow(&desktop, 2, WRect{30, 30, 80, 80}, 0x4444)->SetAlpha(0);
    ColoredWindow(&desktop, 3, WRect{0, 0, 9, 9}, 0x5555)->SetVisible(false);
    XToolTip* tip = desktop.GetSysToolTip();
    tip->SetFont(nullptr);
    tip->SetId(9);
    // Empty text leaves the box without lines, so the tooltip adds just begin, fill and end.
    tip->SetText("");
    tip->Show(100, 100);

    RecordingCanvas canvas;
    desktop.Paint(&canvas);

    // A child is painted after its parent's own fill and before its parent's end, which is why 11
    // stands inside 1. Id 0 is missing because the desktop is not announced to the canvas.
    const std::vector<std::string> expected = {"begin 1",  "fill 0,0 4369 a255",
                                               "begin 11", "fill 5,5 8738 a255",
                                               "end 11",   "end 1",
                                               "begin 2",  "end 2",
                                               "begin 9"};
    ASSERT_EQ(canvas.m_Log.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(canvas.m_Log.begin(), canvas.m_Log.begin() + 9), expected);
    // Searching backwards from position 0 makes this a test of the beginning only, so the colour
    // and alpha of the box are left open.
    EXPECT_EQ(canvas.m_Log[9].rfind("fill 100,100 ", 0), 0u) << canvas.m_Log[9];
    EXPECT_EQ(canvas.m_Log[10], "end 9");
}

// Removes a sibling (or itself) from the parent while the parent paints.
class RemovingWindow : public XWindow {
public:
    void OnDraw(ICanvas*, const WRect&) override {
        if (m_pVictim != nullptr) {
            // The parent is looked up before the removal, which matters when the victim is this
            // window itself: afterwards it has no parent.
            GetParent()->RemoveWindow(m_pVictim);
            m_pVictim = nullptr;
        }
    }
    XWindow* m_pVictim = nullptr;
};

TEST(WndTree, AWindowLeavingDuringPaintIsSkippedAndNoOtherIs) {
    struct Case {
        const char* name;
        int victim; // 0 = the remover itself, 1 = the window below it, 2 = the one above
        std::vector<std::string> painted;
    };
    // A paint loop with a plain index would fail the first two cases. With the remover at index 1,
    // taking out it or the window below shifts the one above from 2 to 1, and the step to index 2
    // then misses it. In the last case the window above has left before its turn and must not be
    // painted.
    const Case cases[] = {
        {"itself", 0, {"begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}},
        {"below", 1, {"begin 1", "end 1", "begin 2", "end 2", "begin 3", "end 3"}},
        {"above", 2, {"begin 1", "end 1", "begin 2", "end 2"}},
    };
    for (const Case& c : cases) {
        XWindow parent;
        XWindow below;
        RemovingWindow remover;
        XWindow above;
        below.SetId(1);
        remover.SetId(2);
        above.SetId(3);
        parent.AddWindow(&below);
        parent.AddWindow(&remover);
        parent.AddWindow(&above);
        XWindow* victims[] = {&remover, &below, &above};
        remover.m_pVictim = victims[c.victim];

        RecordingCanvas canvas;
        parent.OnPaint(&canvas);

        EXPECT_EQ(canvas.m_Log, c.painted) << c.name;
        // One of the three has already left during the paint, so RemoveWindow must also put up
        // with a window that is no longer a child.
        parent.RemoveWindow(&below);
        parent.RemoveWindow(&remover);
        parent.RemoveWindow(&above);
    }
}

// Turns a rectangle into a vector, which gtest can compare and print.
std::vector<int32_t> Sides(const WRect& r) {
    return {r.left, r.top, r.right, r.bottom};
}

// Remembers what part of it each paint covered.
class AreaWindow : public XWindow {
public:
    void OnDraw(ICanvas*, const WRect&) override {
        // Taken before the removal below, so it shows the area that was in force when the paint
        // reached this window.
        m_Painted.push_back(ClipToPaint(GetWindowRect()));
        if (m_pVictim != nullptr) {
            GetParent()->RemoveWindow(m_pVictim);
            m_pVictim = nullptr;
        }
    }
    std::vector<WRect> m_Painted;
    XWindow* m_pVictim = nullptr;
};

// A paint of part of the desktop reaches the windows inside it, nested or not, and ends with the
// paint: painting a window afterwards, or one that left its parent during the paint, covers all of it.
TEST(WndTree, APartialPaintsAreaLastsOnlyWhileItPaints) {
    for (const bool leaves : {false, true}) {
        GameDesktop desktop(200, 200);
        AreaWindow top;
        AreaWindow child;
        top.SetWindowPos(WRect{0, 0, 100, 100});
        child.SetWindowPos(WRect{10, 10, 60, 60});
        desktop.AddWindow(&top);
        top.AddWindow(&child);
        if (leaves) {
            // The child takes itself out in the middle of the partial paint, so the end of that
            // paint can no longer find it among the parent's children to reset its area.
            child.m_pVictim = &child;
        }
        CSurface surface(200, 200);
        CSurfaceCanvas canvas(surface);
        desktop.Paint(canvas, WRect{20, 20, 40, 40});
        ASSERT_EQ(top.m_Painted.size(), 1u);
        ASSERT_EQ(child.m_Painted.size(), 1u);
        // The painted area lies inside both windows, so both are cut to exactly that area.
        EXPECT_EQ(Sides(top.m_Painted[0]), Sides(WRect{20, 20, 40, 40}));
        EXPECT_EQ(Sides(child.m_Painted[0]), Sides(WRect{20, 20, 40, 40}));
        EXPECT_EQ(child.GetParent() == nullptr, leaves);

        RecordingCanvas recording;
        // Painting the top window also paints the child if it is still attached, so the child may
        // have two or three entries by the end; the checks look at the last one.
        top.OnPaint(&recording);
        child.OnPaint(&recording);
        EXPECT_EQ(Sides(top.m_Painted.back()), Sides(WRect{0, 0, 100, 100})) << "leaves=" << leaves;
        EXPECT_EQ(Sides(child.m_Painted.back()), Sides(WRect{10, 10, 60, 60})) << "leaves=" << leaves;
        top.RemoveWindow(&child);
        desktop.RemoveWindow(&top);
    }
}

TEST(WndTree, PaintingAllocatesNothing) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    GameDesktop desktop(300, 300);
    auto* panel = new PanelWithMembers;
    // The desktop deletes the panel, and with it the two member controls.
    panel->SetAutoDelete(true);
    desktop.AddWindow(panel);
    panel->m_Ok.SetFont(desktop.GetDefaultFont());
    // Short strings live inside std::string without a heap block, so a copy made while painting
    // would go unnoticed. This length makes such a copy count as an allocation.
    panel->m_Ok.SetText("a long enough text not to fit any small string buffer");
    panel->m_List.SetFont(desktop.GetDefaultFont());
    panel->m_List.AddString("first line, long enough to live on the heap");
    panel->m_List.AddString("second line, long enough to live on the heap");
    panel->m_List.SetCurSel(1);
    XToolTip* tip = desktop.GetSysToolTip();
    tip->SetText("[yc]one line of the tooltip\r\nanother line of the tooltip");
    tip->Show(10, 10);
    CountingCanvas canvas;
    desktop.Paint(&canvas); // the font may build its glyphs once

    // Counting starts here, after the setup and the first paint have made their allocations.
    test::AllocationScope scope;
    desktop.Paint(&canvas);
    EXPECT_EQ(scope.Count(), 0u);
    // Guards against passing for the wrong reason: a paint that drew nothing would allocate
    // nothing either.
    EXPECT_GT(canvas.m_nCalls, 0);
}

TEST(WndTree, InvalidationReachesTheDesktopAsAUnion) {
    GameDesktop desktop(300, 300);
    XWindow window;
    window.SetWindowPos(WRect{10, 20, 30, 40});
    WRect dirty{};
    EXPECT_FALSE(desktop.TakeDirty(&dirty));

    window.InvalidRect(); // not on a desktop yet: nowhere to go
    desktop.AddWindow(&window);
    // Adding the window may itself have made the desktop dirty. That is taken away here, and the
    // counter read afterwards, so that only the two calls below are measured.
    desktop.TakeDirty(&dirty);
    const uint64_t before = desktop.GetInvalidationCount();

    window.InvalidRect();
    // Lies outside the window and is not cut to it. Joined with 10,20,30,40 it gives the smallest
    // left and top and the largest right and bottom: 10,5,120,40.
    const WRect extra{100, 5, 120, 25};
    window.InvalidRect(&extra);
    EXPECT_EQ(desktop.GetInvalidationCount(), before + 2);
    ASSERT_TRUE(desktop.TakeDirty(&dirty));
    EXPECT_EQ(dirty.left, 10);
    EXPECT_EQ(dirty.top, 5);
    EXPECT_EQ(dirty.right, 120);
    EXPECT_EQ(dirty.bottom, 40);
    // Taking the rectangle also clears it, so a second call finds nothing.
    EXPECT_FALSE(desktop.TakeDirty(&dirty));
    desktop.RemoveWindow(&window);
}

TEST(WndTree, TheDirtyRectangleIsCutToTheDesktop) {
    GameDesktop desktop(300, 200);
    // A rectangle from -kFar to kFar is 4000000000 wide, more than int32_t can hold. The cut
    // therefore has to compare sides and must not go through a width or height.
    constexpr int32_t kFar = 2000000000;
    // Right and bottom are exclusive: a window starting at 300 on a desktop 300 wide covers none
    // of it and must leave the desktop clean. The cut is not looked at when no dirt is expected.
    const struct {
        const char* what;
        WRect window;
        bool dirty;
        WRect cut;
    } cases[] = {
        {"past the left and top", WRect{-30, -20, 50, 40}, true, WRect{0, 0, 50, 40}},
        {"past the right and bottom", WRect{250, 150, 340, 260}, true, WRect{250, 150, 300, 200}},
        {"wider and taller than the desktop", WRect{-kFar, -kFar, kFar, kFar}, true, WRect{0, 0, 300, 200}},
        {"touching the right edge from outside", WRect{300, 10, 340, 30}, false, WRect{}},
        {"above the desktop", WRect{10, -40, 60, 0}, false, WRect{}},
    };
    for (const auto& c : cases) {
        XWindow window;
        window.SetWindowPos(c.window);
        desktop.AddWindow(&window);
        // Throws away whatever adding the window made dirty; null is accepted when the rectangle
        // is not wanted.
        desktop.TakeDirty(nullptr);
        window.InvalidRect();
        WRect dirty{};
        ASSERT_EQ(desktop.TakeDirty(&dirty), c.dirty) << c.what;
        if (c.dirty) {
            EXPECT_EQ(dirty.left, c.cut.left) << c.what;
            EXPECT_EQ(dirty.top, c.cut.top) << c.what;
            EXPECT_EQ(dirty.right, c.cut.right) << c.what;
            EXPECT_EQ(dirty.bottom, c.cut.bottom) << c.what;
        }
        desktop.RemoveWindow(&window);
    }
}

// Writes down its activations and escapes into a shared log.
class LoggingWindow : public XWindow {
public:
    LoggingWindow(const char* name, std::vector<std::string>* log) : m_Name(name), m_pLog(log) {
        SetWindowPos(WRect{0, 0, 100, 100});
    }
    void OnActivate(bool active) override {
        m_pLog->push_back(m_Name + (active ? " on" : " off"));
        if (!active && m_pOnDeactivate != nullptr) {
            XWindow* next = m_pOnDeactivate;
            // Cleared before the other window is activated, so that a further deactivation of this
            // window cannot start the same step again.
            m_pOnDeactivate = nullptr;
            next->SetActive();
        }
    }
    void OnEscape() override { m_pLog->push_back(m_Name + " escape"); }

    std::string m_Name;
    std::vector<std::string>* m_pLog;
    XWindow* m_pOnDeactivate = nullptr;
};

TEST(WndTree, ActivationDeactivatesTheOldRaisesTheNewAndEscapesGoToIt) {
    std::vector<std::string> log;
    GameDesktop desktop(300, 300);
    LoggingWindow a("a", &log);
    LoggingWindow b("b", &log);
    XWindow child;
    desktop.AddWindow(&a);
    desktop.AddWindow(&b);
    a.AddWindow(&child);

    // A child cannot be active by itself: the request goes up to its top-level window, and the
    // child then counts as active because that window is.
    child.SetActive();
    EXPECT_EQ(desktop.GetActiveWindow(), &a);
    EXPECT_TRUE(child.IsActive());
    EXPECT_EQ(desktop.GetChild(1), &a);
    // Already active, so this must log nothing.
    a.SetActive();
    desktop.Activate(&b);
    desktop.KeyEscape();
    // Hiding the active window deactivates it and no other takes its place, so the next Escape
    // reaches nobody.
    b.SetVisible(false);
    desktop.KeyEscape();
    desktop.Activate(nullptr);
    EXPECT_EQ(desktop.GetActiveWindow(), nullptr);

    const std::vector<std::string> expected = {"a on", "a off", "b on", "b escape", "b off"};
    EXPECT_EQ(log, expected);
    a.RemoveWindow(&child);
}

TEST(WndTree, ADeactivationThatActivatesAnotherStillEndsWithTheWindowAskedFor) {
    std::vector<std::string> log;
    GameDesktop desktop(300, 300);
    LoggingWindow a("a", &log);
    LoggingWindow b("b", &log);
    LoggingWindow c("c", &log);
    desktop.AddWindow(&a);
    desktop.AddWindow(&b);
    desktop.AddWindow(&c);
    desktop.Activate(&a);
    // While a is being switched off in favour of c, it activates b. The desktop must notice that b
    // has become active in between and switch it off too before c comes on; otherwise two windows
    // would believe they are active.
    a.m_pOnDeactivate = &b;

    desktop.Activate(&c);

    EXPECT_EQ(desktop.GetActiveWindow(), &c);
    EXPECT_EQ(desktop.GetChild(2), &c);
    const std::vector<std::string> expected = {"a on", "a off", "b on", "b off", "c on"};
    EXPECT_EQ(log, expected);
}

TEST(WndTree, BringingToTopRaisesTheTopLevelWithoutActivating) {
    GameDesktop desktop(300, 300);
    XWindow a;
    XWindow b;
    XWindow child;
    desktop.AddWindow(&a);
    desktop.AddWindow(&b);
    a.AddWindow(&child);
    desktop.Activate(&b);

    child.BringToTopLevel();

    // The last index is the top. Activating b had put it there, and raising the child lifts its
    // whole top-level window above b without touching the activation.
    EXPECT_EQ(desktop.GetChild(1), &a);
    EXPECT_EQ(desktop.GetActiveWindow(), &b);
    a.RemoveWindow(&child);
}

// A minimal description: the window's class and its "bitmap".
class ImageRes : public IResObject {
public:
    explicit ImageRes(const char* bitmap) : m_pBitmap(bitmap) {}
    const char* GetClassName() override { return "XWindow"; }
    int32_t GetTypeNumber() override { return 0; }
    int32_t GetChildCount() override { return 0; }
    IResObject* GetChild(int32_t) override { return nullptr; }
    int32_t GetInteger(const char*, int32_t*) override { return 0; }
    const char* GetString(const char* name) override {
        // Compares the characters, not the pointers, since the caller's name is a different string
        // object. Every other name gets null, which stands for an absent entry.
        return std::string_view(name) == "bitmap" ? m_pBitmap : nullptr;
    }
    int32_t GetIntegerList(const char*, int32_t*, int32_t) override { return 0; }

private:
    const char* m_pBitmap;
};

TEST(WndTree, AWindowHoldsItsDescriptionsImageUntilItGoes) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path root = fs::temp_directory_path() / ("wndsys-tree-" + std::to_string(getpid()));
    fs::create_directories(root);
    ASSERT_TRUE(
        WritePngRgba(PngImage{3, 2, std::vector<uint8_t>(24, 255)}, (root / "face.png").string().c_str()));
    CImageLoader* loader = CImageLoader::GetInstance();
    loader->SetDataFolder(root.string().c_str());
    // The loader is shared by the whole process and may already hold images of other tests, so the
    // checks count from here.
    const int32_t baseline = loader->GetLoadedCount();
    ImageRes res("face.png");
    {
        XWindow window;
        window.SetResObject(&res, 0);
        window.LoadAllImage();
        ASSERT_NE(window.GetBitmap(), nullptr);
        EXPECT_EQ(window.GetBitmap()->GetWidth(), 3);
        // Loading again must not take a second hold on the image, or the count would not return to
        // the baseline when the window goes.
        window.LoadAllImage();
        EXPECT_EQ(loader->GetLoadedCount(), baseline + 1);

        // Hiding the bitmap does not give the image back.
        window.SetBitmap(nullptr);
        EXPECT_EQ(loader->GetLoadedCount(), baseline + 1);
    }
    EXPECT_EQ(loader->GetLoadedCount(), baseline);
    // The loader outlives this test, so it is pointed elsewhere before its folder is removed.
    loader->SetDataFolder(".");
    fs::remove_all(root);
}

TEST(WndTree, TheBackgroundBitmapIsCutToTheWindow) {
    // Draws through the canvas so that the recording shows the size the window asked for.
    class SizedBitmap : public IBitmap {
    public:
        IBitmap* GetSubBitmap(int32_t, int32_t, int32_t, int32_t) override { return nullptr; }
        int32_t GetWidth() override { return 40; }
        int32_t GetHeight() override { return 10; }
        void Draw(ICanvas* canvas, int32_t x, int32_t y, int32_t width, int32_t height, int32_t, int32_t,
                  int32_t flags) override {
            // Passes the drawing flags in the place of the colour, so that they show up in the
            // recorded fill.
            canvas->FillRect(WRect{x, y, x + width, y + height}, static_cast<WPixel>(flags), 0, 255);
            m_nWidth = width;
            m_nHeight = height;
        }
        uint16_t GetPixel(int32_t, int32_t) override { return 0; }
        uint8_t GetAlpha(int32_t, int32_t) override { return 0; }
        int32_t m_nWidth = 0;
        int32_t m_nHeight = 0;
    };
    SizedBitmap bitmap;
    XWindow window;
    // The window is 20 by 30 and the bitmap 40 by 10. Each side takes the smaller of the two, so
    // the bitmap is asked to draw 20 by 10: cut in width, not stretched in height.
    window.SetWindowPos(WRect{5, 6, 25, 36});
    window.SetBitmap(&bitmap);
    window.SetMask(true);
    RecordingCanvas canvas;

    window.OnPaint(&canvas);

    EXPECT_EQ(bitmap.m_nWidth, 20);
    EXPECT_EQ(bitmap.m_nHeight, 10);
    ASSERT_EQ(canvas.m_Log.size(), 1u);
    // SetMask is what makes the window pass kDrawMasked to the bitmap.
    EXPECT_EQ(canvas.m_Log[0], "fill 5,6 " + std::to_string(kDrawMasked) + " a255");
}

} // namespace

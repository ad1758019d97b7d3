/*
 * Checks how CWndSysHelper turns a resource description into a live window, using an in-memory
 * description in place of a loaded one. Each creating test fills a TestRes, hands it to
 * CreateXWindow or CreateStockProperty, then reads the result back from the window and its parent.
 * CreateXWindow picks the class, attaches to the parent and applies the properties, while
 * CreateStockProperty applies properties to an existing window that may not have a parent yet.
 * Windows keep a pointer to their description, so lifetimes matter here. The last test covers the
 * desktop pointer that all helpers share.
 */
#include "platform/wndsys/GameDesktop.h"
#include "toolkit/CWndSysHelper.h"
#include "toolkit/ICanvas.h"
#include "toolkit/IResObject.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"
#include "toolkit/XMainWnd.h"
#include "toolkit/XStaticBitmap.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// A description held in maps, as a test writes it.
class TestRes : public IResObject {
public:
    explicit TestRes(const char* className) : m_ClassName(className != nullptr ? className : "") {}

    // Returns the object itself so that calls chain; giving the same name twice keeps the later
    // value.
    TestRes& Int(const char* name, int32_t value) {
        m_Integers[name] = value;
        return *this;
    }
    TestRes& Text(const char* name, const char* value) {
        m_Strings[name] = value;
        return *this;
    }
    TestRes& List(const char* name, std::vector<int32_t> values) {
        m_Lists[name] = std::move(values);
        return *this;
    }

    const char* GetClassName() override { return m_ClassName.c_str(); }
    int32_t GetTypeNumber() override { return 0; }
    int32_t GetChildCount() override { return 0; }
    IResObject* GetChild(int32_t) override { return nullptr; }
    // An absent name returns 0 and leaves *value untouched, so a property left out can be told
    // from one set to 0.
    int32_t GetInteger(const char* name, int32_t* value) override {
        const auto it = m_Integers.find(name);
        if (it == m_Integers.end()) {
            return 0;
        }
        *value = it->second;
        return 1;
    }
    // The pointer refers to text held in the map, so it lasts only while this object lives and
    // that entry is not changed.
    const char* GetString(const char* name) override {
        const auto it = m_Strings.find(name);
        return it != m_Strings.end() ? it->second.c_str() : nullptr;
    }
    // Returns the number of values copied, never more than capacity. A three-value list read into
    // room for four returns 3, which is how a reader can notice an incomplete rect.
    int32_t GetIntegerList(const char* name, int32_t* values, int32_t capacity) override {
        const auto it = m_Lists.find(name);
        if (it == m_Lists.end()) {
            return 0;
        }
        int32_t n = 0;
        for (; n < capacity && static_cast<size_t>(n) < it->second.size(); ++n) {
            values[n] = it->second[static_cast<size_t>(n)];
        }
        return n;
    }

private:
    std::string m_ClassName;
    std::map<std::string, int32_t> m_Integers;
    std::map<std::string, std::string> m_Strings;
    std::map<std::string, std::vector<int32_t>> m_Lists;
};

// dynamic_cast also accepts derived classes, so this proves "at least a Window"; for XWindow
// itself it says no more than non-null.
template <class Window> bool Is(XWindow* window) {
    return dynamic_cast<Window*>(window) != nullptr;
}

TEST(WndSysHelper, MakesTheWindowOfTheDescriptionsClass) {
    struct Case {
        const char* className;
        bool (*isRightClass)(XWindow*);
    };
    const Case cases[] = {
        {"XWindow", &Is<XWindow>},
        {"XMainWnd", &Is<XMainWnd>},
        {"XGeneralMainWnd", &Is<XGeneralMainWnd>},
        {"XStaticBitmap", &Is<XStaticBitmap>},
        {"XButton", &Is<XButton>},
        {"XLabel", &Is<XLabel>},
        {"XEdit", &Is<XEdit>},
        {"XListBox", &Is<XListBox>},
    };
    // Lives outside the loop, so windows pile up as its children and the newest is always at
    // GetChildCount() - 1.
    GameDesktop desktop(800, 600);
    CWndSysHelper helper;
    for (const Case& c : cases) {
        TestRes res(c.className);
        XWindow* window = helper.CreateXWindow(&desktop, &res, 4, nullptr);
        ASSERT_NE(window, nullptr) << c.className;
        EXPECT_TRUE(c.isRightClass(window)) << c.className;
        EXPECT_TRUE(window->IsAutoDelete()) << c.className;
        EXPECT_EQ(window->GetParent(), &desktop);
        EXPECT_EQ(desktop.GetChild(desktop.GetChildCount() - 1), window);
        EXPECT_EQ(window->GetResObject(), &res);
        EXPECT_EQ(window->GetResNumber(), 4);
        EXPECT_STREQ(window->GetResClassName(), c.className);
        // The description dies at the end of this pass while the window stays on the desktop, so
        // its pointer to the description must be dropped first.
        window->SetResObject(nullptr, 0);
    }
    // The class name is read through the description, so it is gone once the description has been
    // withdrawn.
    EXPECT_STREQ(desktop.GetChild(0)->GetResClassName(), "");
}

TEST(WndSysHelper, MakesNothingForAnUnknownClassOrWithoutParentOrDescription) {
    GameDesktop desktop(800, 600);
    CWndSysHelper helper;
    // Names must match exactly: a different case or an added suffix is an unknown class, not a
    // near match.
    for (const char* className : {"xbutton", "XButtonEx", "", "ProgressBarEx"}) {
        TestRes res(className);
        EXPECT_EQ(helper.CreateXWindow(&desktop, &res, 0, nullptr), nullptr) << className;
    }
    TestRes res("XButton");
    // Passed to the failing calls below to show that a supplied window is left unattached when
    // creation fails.
    XButton button;
    EXPECT_EQ(helper.CreateXWindow(nullptr, &res, 0, &button), nullptr);
    EXPECT_EQ(helper.CreateXWindow(&desktop, nullptr, 0, &button), nullptr);
    EXPECT_EQ(desktop.GetChildCount(), 0);
    EXPECT_EQ(button.GetParent(), nullptr);
    EXPECT_FALSE(helper.CreateStockProperty(nullptr, &res, 0));
    EXPECT_FALSE(helper.CreateStockProperty(&button, nullptr, 0));
}

TEST(WndSysHelper, UsesAGivenWindowWithoutTakingIt) {
    GameDesktop desktop(800, 600);
    XMainWnd panel;
    panel.SetWindowPos(WRect{100, 50, 400, 300});
    desktop.AddWindow(&panel);
    XButton member;
    TestRes res("XButton");
    res.List("rect", {10, 20, 60, 45});

    EXPECT_EQ(CWndSysHelper().CreateXWindow(&panel, &res, 2, &member), &member);

    EXPECT_FALSE(member.IsAutoDelete());
    EXPECT_EQ(member.GetParent(), &panel);
    EXPECT_EQ(panel.GetChildCount(), 1);
    // The rect is relative to the parent's top left corner at (100, 50): left 10 + 100 = 110, top
    // 20 + 50 = 70, right 60 + 100 = 160, bottom 45 + 50 = 95.
    const WRect& rect = member.GetWindowRect();
    EXPECT_EQ(rect.left, 110);
    EXPECT_EQ(rect.top, 70);
    EXPECT_EQ(rect.right, 160);
    EXPECT_EQ(rect.bottom, 95);
    // The caller still owns member, which is destroyed before panel, so it leaves the child list
    // while both exist.
    panel.RemoveWindow(&member);
}

// Remembers the colour and alpha of the last fill and ignores all other drawing.
class FillCanvas : public ICanvas {
public:
    void FillRect(const WRect&, WPixel color, int32_t, int32_t alpha) override {
        m_nColor = color;
        m_nAlpha = alpha;
    }
    void DrawText(ITTFont*, const char*, int32_t, int32_t, WPixel, const WRect*, int32_t) override {}
    void DrawBitmap(IBitmap*, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t) override {}
    void BeginWindow(XWindow*) override {}
    void EndWindow(XWindow*) override {}

    // -1 means that no fill has happened, since the tests expect no such colour.
    int32_t m_nColor = -1;
    int32_t m_nAlpha = -1;
};

TEST(WndSysHelper, AppliesTheStockProperties) {
    GameDesktop desktop(800, 600);
    CWndSysHelper helper;
    TestRes res("XListBox");
    res.List("rect", {10, 20, 60, 45})
        .Int("id", 7)
        .Text("text", "Team")
        .Int("visible", 0)
        .Int("enabled", 0)
        .Int("alpha", 128)
        .Int("mask", 1)
        .Int("color", 0x1234)
        .Int("fontsize", 16)
        .Int("itemheight", 22);
    // Shares only the font size with the list above, to show that equal sizes yield the same font
    // object.
    TestRes sameSize("XLabel");
    sameSize.Int("fontsize", 16);
    TestRes plain("XLabel");

    auto* list = dynamic_cast<XListBox*>(helper.CreateXWindow(&desktop, &res, 0, nullptr));
    XWindow* label = helper.CreateXWindow(&desktop, &sameSize, 0, nullptr);
    XWindow* other = helper.CreateXWindow(&desktop, &plain, 0, nullptr);
    ASSERT_NE(list, nullptr);

    EXPECT_EQ(list->GetWindowRect().left, 10);
    EXPECT_EQ(list->GetWindowRect().bottom, 45);
    EXPECT_EQ(list->GetId(), 7);
    EXPECT_STREQ(list->GetText(), "Team");
    EXPECT_FALSE(list->IsVisible());
    EXPECT_FALSE(list->IsEnabled());
    EXPECT_EQ(list->GetAlpha(), 128);
    EXPECT_TRUE(list->IsMask());
    EXPECT_EQ(list->GetItemHeight(), 22);
    ASSERT_NE(list->GetFont(), nullptr);
    EXPECT_EQ(list->GetFont(), label->GetFont());
    EXPECT_EQ(other->GetFont(), desktop.GetDefaultFont());
    FillCanvas canvas;
    // Called directly because the list is hidden; the description's colour and alpha should both
    // reach the fill.
    list->OnEraseBkgnd(&canvas, list->GetWindowRect());
    EXPECT_EQ(canvas.m_nColor, 0x1234);
    EXPECT_EQ(canvas.m_nAlpha, 128);

    // What a description leaves out takes the defaults.
    EXPECT_TRUE(other->IsVisible());
    EXPECT_TRUE(other->IsEnabled());
    EXPECT_EQ(other->GetAlpha(), 255);
    EXPECT_FALSE(other->IsMask());
    FillCanvas untouched;
    other->OnEraseBkgnd(&untouched, other->GetWindowRect());
    // Without a "color" entry the background is not filled at all, so the recorder keeps its
    // initial value.
    EXPECT_EQ(untouched.m_nColor, -1);
}

TEST(WndSysHelper, ARectGivenBeforeTheParentIsPlacedWhenAttached) {
    XButton button;
    TestRes res("XButton");
    res.List("rect", {5, 6, 7, 8});
    TestRes shortRect("XButton");
    shortRect.List("rect", {1, 2, 3});

    ASSERT_TRUE(CWndSysHelper().CreateStockProperty(&button, &res, 0));
    // Three values do not make a rect: the call still succeeds, and the rect from the previous
    // call stays.
    ASSERT_TRUE(CWndSysHelper().CreateStockProperty(&button, &shortRect, 0));
    EXPECT_EQ(button.GetWindowRect().left, 5) << "without a parent the rect stands as it is";
    EXPECT_EQ(button.GetWindowRect().bottom, 8);

    XMainWnd parent;
    parent.SetWindowPos(WRect{100, 200, 300, 400});
    // The waiting rect is now shifted by the parent's corner: 5 + 100 = 105 and 8 + 200 = 208.
    button.SetParent(&parent);
    EXPECT_EQ(button.GetWindowRect().left, 105) << "attached, it sits inside its parent";
    EXPECT_EQ(button.GetWindowRect().bottom, 208);

    XMainWnd other;
    other.SetWindowPos(WRect{10, 10, 20, 20});
    // The shift is used up by the first attachment; a second one would have moved left away from
    // 105.
    button.SetParent(&other);
    EXPECT_EQ(button.GetWindowRect().left, 105) << "only the first parent places it";

    XButton placed;
    ASSERT_TRUE(CWndSysHelper().CreateStockProperty(&placed, &res, 0));
    // Setting a position cancels the waiting shift, otherwise attaching would move left from 1.
    placed.SetWindowPos(WRect{1, 1, 2, 2});
    placed.SetParent(&parent);
    EXPECT_EQ(placed.GetWindowRect().left, 1) << "a place set by hand is kept";
}

TEST(WndSysHelper, EveryHelperSharesTheGameDesktop) {
    GameDesktop desktop(100, 100);
    // Built before the desktop is set, yet expected to see it, so the pointer must be looked up on
    // each call and not copied at construction.
    CWndSysHelper first;
    wndsys::SetGameDesktop(&desktop);
    CWndSysHelper second;
    EXPECT_EQ(first.GetGameDesktop(), &desktop);
    EXPECT_EQ(second.GetGameDesktop(), &desktop);
    // The shared pointer outlives this test's local desktop, so it is cleared before the desktop
    // is destroyed.
    wndsys::SetGameDesktop(nullptr);
    EXPECT_EQ(first.GetGameDesktop(), nullptr);
}

} // namespace

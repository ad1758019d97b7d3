// The menu window on the sandbox's desktop, built from a description as the module builds it.

#include "ui/menu/CMenuWnd.h"

#include "data/PackageParser.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/screen/Screen.h"
#include "support/AllocationCounter.h"
#include "tavrel/Listeners.h"
#include "toolkit/XEdit.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Keeps the chosen command ids in the order they arrive, so a test can tell no command from one
// command and from a repeated one.
class Recorder final : public IMenuListener {
public:
    void OnMenuCommand(int32_t commandId) override { ids.push_back(commandId); }
    std::vector<int32_t> ids;
};

// Wraps the given child blocks in a one-window package and returns that window's description, or
// null when the text does not parse. The check is an EXPECT because an ASSERT can only be used in
// a function returning void.
std::unique_ptr<tavrel::data::ResDescription> Describe(const std::string& children) {
    tavrel::data::PackageParser parser("test");
    auto contents = parser.Parse("tavrel-ui-package key=kqzv\nwindow 480 XMainWnd\n rect = 0,0,130,19\n" +
                                 children + "end\n");
    EXPECT_TRUE(contents) << parser.Error();
    return contents ? std::move(contents->descriptions.at(480)) : nullptr;
}

int32_t Height(const XWindow& window) {
    return window.GetWindowRect().bottom - window.GetWindowRect().top;
}

class MenuWnd : public ::testing::Test {
protected:
    void SetUp() override {
        m_pDescription = Describe(" child 0 XEdit\n  rect = 0,0,130,19\n end\n");
        ASSERT_TRUE(m_Menu.Create(m_pDescription.get()));
        m_Menu.SetListener(&m_Recorder);
    }

    // Rows 100, 101, ... for the count, shown at (x + 30, y).
    void FillAndShow(int32_t count, int32_t x = 100, int32_t y = 50) {
        // Emptying the menu first lets a test call this repeatedly without piling up rows.
        m_Menu.ClearItems();
        for (int32_t i = 0; i < count; ++i) {
            m_Menu.AddItem(100 + i, "row");
        }
        const WPoint at{x, y};
        m_Menu.Popup(&at, true);
    }

    // A point 10 pixels in from the menu's left edge and dy below its top, taken from the current
    // rectangle, so it has to be called after the menu is placed. A negative dy lies above the
    // window.
    WPoint Below(int32_t dy) const {
        const WRect& rc = m_Menu.GetWindowRect();
        return WPoint{rc.left + 10, rc.top + dy};
    }

    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    std::unique_ptr<tavrel::data::ResDescription> m_pDescription;
    CMenuWnd m_Menu;
    Recorder m_Recorder;
};

TEST(MenuWndCreate, NeedsADescriptionWithAChildForTheEdit) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    CMenuWnd noDescription;
    EXPECT_FALSE(noDescription.Create(nullptr));
    auto bare = Describe("");
    CMenuWnd noChild;
    // The description itself is valid here; what is missing is child 0, from which the edit is
    // made.
    EXPECT_FALSE(noChild.Create(bare.get()));
    EXPECT_EQ(noChild.GetEdit(), nullptr);
}

TEST_F(MenuWnd, StartsHiddenOnTheDesktopWithTheEditCoveringIt) {
    EXPECT_FALSE(m_Menu.IsVisible());
    EXPECT_EQ(m_Menu.GetParent(), &m_Host.GetScreen().Desktop());
    ASSERT_NE(m_Menu.GetEdit(), nullptr);
    EXPECT_EQ(m_Menu.GetEdit()->GetParent(), &m_Menu);
}

TEST_F(MenuWnd, GrowsWithItsRowsAndKeepsItsSizeWhenCleared) {
    FillAndShow(15);
    // Each row adds 15 pixels to a fixed 4: 15 * 15 + 4 = 229, and one row gives 15 + 4 = 19.
    EXPECT_EQ(Height(m_Menu), 229);
    const WRect& rc = m_Menu.GetWindowRect();
    const WRect& edit = m_Menu.GetEdit()->GetWindowRect();
    EXPECT_EQ(edit.left, rc.left);
    EXPECT_EQ(edit.top, rc.top);
    EXPECT_EQ(edit.right, rc.right);
    EXPECT_EQ(edit.bottom, rc.bottom);

    m_Menu.ClearItems();
    EXPECT_EQ(m_Menu.GetItemCount(), 0);
    EXPECT_EQ(Height(m_Menu), 229);
    // Clearing leaves the old height in place; the next added row sizes the window from the new
    // count, so it drops from 229 to 19.
    m_Menu.AddItem(7, "one");
    EXPECT_EQ(Height(m_Menu), 19);
    EXPECT_EQ(Height(*m_Menu.GetEdit()), 19);
}

TEST_F(MenuWnd, PopsUpRightOfThePointAndHidesWhenItLosesActivation) {
    FillAndShow(3, 200, 120);
    EXPECT_EQ(m_Menu.GetWindowRect().left, 230);
    EXPECT_EQ(m_Menu.GetWindowRect().top, 120);
    EXPECT_EQ(m_Menu.GetEdit()->GetWindowRect().left, 230);
    EXPECT_TRUE(m_Menu.IsVisible());
    EXPECT_TRUE(m_Menu.IsActive());

    m_Menu.Popup(nullptr, false);
    EXPECT_FALSE(m_Menu.IsVisible());
    m_Menu.Popup(nullptr, true);
    EXPECT_TRUE(m_Menu.IsVisible());
    EXPECT_EQ(m_Menu.GetWindowRect().left, 230) << "without a point it shows where it was";

    // Activating nothing takes the activation away from the menu, and that alone hides it.
    m_Host.GetScreen().Desktop().Activate(nullptr);
    EXPECT_FALSE(m_Menu.IsVisible());
}

TEST_F(MenuWnd, PicksTheRowByWholeRowsFromTheTop) {
    struct Case {
        int32_t dy;
        std::optional<int32_t> command;
    };
    // The expected rows fit dy / 15 with C++ division, which rounds toward zero. So 14 / 15 and
    // -14 / 15 both give row 0, while -15 / 15 gives -1 and no row. At the lower end 224 / 15 is
    // 14, the last of the 15 rows, and 225 / 15 is 15, past the end, although the window is 229
    // high.
    const Case cases[] = {
        {0, 100},   {14, 100},           {15, 101},           {-3, 100}, {-14, 100}, {-15, std::nullopt},
        {224, 114}, {225, std::nullopt}, {228, std::nullopt},
    };
    for (const Case& c : cases) {
        // A press hides the menu even when it hits no row, so every case needs it shown again.
        FillAndShow(15);
        m_Recorder.ids.clear();
        m_Menu.OnMouseDown(kMouseLeft, 0, Below(c.dy));
        EXPECT_FALSE(m_Menu.IsVisible()) << "a press hides the menu, dy " << c.dy;
        if (c.command) {
            EXPECT_EQ(m_Recorder.ids, std::vector<int32_t>{*c.command}) << "dy " << c.dy;
        } else {
            EXPECT_TRUE(m_Recorder.ids.empty()) << "dy " << c.dy;
        }
    }
}

TEST_F(MenuWnd, MovementHighlightsOnlyRowsItLiesOn) {
    FillAndShow(3);
    m_Menu.OnMouseMove(0, 0, Below(-3));
    EXPECT_EQ(m_Menu.GetHover(), 0);
    m_Menu.OnMouseMove(0, 0, Below(31));
    EXPECT_EQ(m_Menu.GetHover(), 2);
    // 45 / 15 is 3, one past the last of three rows, so the highlight stays on row 2.
    m_Menu.OnMouseMove(0, 0, Below(45));
    EXPECT_EQ(m_Menu.GetHover(), 2) << "below the rows nothing changes";
    m_Menu.OnMouseMove(0, 0, Below(-20));
    EXPECT_EQ(m_Menu.GetHover(), 2);
    FillAndShow(3);
    // Clearing, refilling and showing the menu all leave the hover index alone.
    EXPECT_EQ(m_Menu.GetHover(), 2) << "a new popup keeps the highlight";
}

TEST_F(MenuWnd, EnablingByIdTouchesOnlyTheUpperRowAndADisabledRowSendsNothing) {
    m_Menu.ClearItems();
    m_Menu.AddItem(7, "upper");
    m_Menu.AddItem(7, "lower");
    m_Menu.AddItem(8, "other");
    m_Menu.SetItemEnabled(7, false);
    EXPECT_EQ(m_Menu.GetItem(0).bEnabled, 0);
    EXPECT_EQ(m_Menu.GetItem(1).bEnabled, 1);
    // The count passed below is 1, so only id 8 is meant; 9 matches no row.
    const int32_t ids[] = {8, 9};
    m_Menu.DisableItems(ids, 1);
    EXPECT_EQ(m_Menu.GetItem(2).bEnabled, 0);

    m_Menu.Popup(nullptr, true);
    // Row 0 is the disabled one: the press sends nothing but still closes the menu.
    m_Menu.OnMouseDown(kMouseLeft, 0, Below(5));
    EXPECT_TRUE(m_Recorder.ids.empty());
    EXPECT_FALSE(m_Menu.IsVisible());
    m_Menu.Popup(nullptr, true);
    // 20 / 15 is row 1, the lower row with id 7. It is still enabled and sends 7, although the
    // upper row sharing that id is disabled.
    m_Menu.OnMouseDown(kMouseRight, 0, Below(20));
    EXPECT_EQ(m_Recorder.ids, std::vector<int32_t>{7}) << "any button chooses";
}

TEST_F(MenuWnd, PaintsTheHighlightAndAllocatesNothingOnceWarm) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    FillAndShow(4, 100, 50);
    m_Menu.OnMouseMove(0, 0, Below(20));
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    CSurfaceCanvas canvas(surface);
    m_Host.GetScreen().Desktop().Paint(&canvas);
    const WRect& rc = m_Menu.GetWindowRect();
    // Row 1 starts 15 below the top and its highlight 2 further in, at 17. So 18 is coloured and
    // 16 is not; across, 3 is inside and 1 is outside.
    EXPECT_EQ(surface.GetPixel(rc.left + 3, rc.top + 18), MakeWPixel(100, 100, 0)) << "row 1, inset 2";
    EXPECT_NE(surface.GetPixel(rc.left + 1, rc.top + 18), MakeWPixel(100, 100, 0));
    EXPECT_NE(surface.GetPixel(rc.left + 3, rc.top + 16), MakeWPixel(100, 100, 0));

    const WPoint at{100, 50};
    // Opened after one full paint, so first-frame loading is not counted. The three rounds cover
    // hiding, showing at a point and painting together.
    test::AllocationScope scope;
    for (int i = 0; i < 3; ++i) {
        m_Menu.Popup(nullptr, false);
        m_Menu.Popup(&at, true);
        m_Host.GetScreen().Desktop().Paint(&canvas);
    }
    EXPECT_EQ(scope.Count(), 0u);
}

} // namespace

// Presses on a teammate's status window reach the module object as OnStatusWndClick with the
// member's record; here the module is called directly, as the status window calls it.

#include "module/CTavrel.h"
#include "support/ModuleHarness.h"
#include "ui/menu/CMenuWnd.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

using IdSet = std::set<int32_t>;

// Rows disabled when the member is too far away or out of view. All nine occur in both menus
// below, so one set serves whether or not the player leads. Row 202 is not among them: it needs
// the member online, but not near.
const IdSet kFarRows = {203, 205, 213, 210, 207, 212, 211, 206, 214};

class StatusWndClick : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        // Near and online, every row is available: levels of 60 and a battle team of the player's.
        h.World().Player()->m_Pos = CellPos{100, 80};
        // The slot holds the level less one, so 59 gives the level of 60.
        h.World().Player()->m_Attributes[kAttrLevelMinusOne] = 59;
        h.World().Player()->m_nBattleTeam = 1;
        Member().m_Pos = CellPos{103, 80};
        Member().m_Attributes[kAttrLevelMinusOne] = 59;
        ASSERT_EQ(h.Start(), 1);
        m_pModule = CTavrel::FindInstance();
        m_pMenu = m_pModule->GetMenuWnd();
        ASSERT_NE(m_pMenu, nullptr);
    }

    sandbox::SandboxCharacter& Member() { return h.World().Char(1002); }

    void Click(int32_t button, int32_t x = 100, int32_t y = 200) {
        // Built anew from the world for each press, so whatever a test changed through Member()
        // shows at the next Click. The record lives only until the call returns; a later
        // OnMenuCommand has to work from what the module kept for itself.
        const TeamMemberInfo record = h.World().MemberRecord(1002);
        m_pModule->OnStatusWndClick(button, 0, x, y, &record);
    }

    // Keeps the row order, which the tests compare; Disabled() and Enabled() return sets, where
    // order and repeats are lost.
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < m_pMenu->GetItemCount(); ++i) {
            ids.push_back(m_pMenu->GetItem(i).nId);
        }
        return ids;
    }
    IdSet Disabled() const {
        IdSet ids;
        for (int32_t i = 0; i < m_pMenu->GetItemCount(); ++i) {
            if (!m_pMenu->GetItem(i).bEnabled) {
                ids.insert(m_pMenu->GetItem(i).nId);
            }
        }
        return ids;
    }
    IdSet Enabled() const {
        IdSet ids;
        for (int32_t i = 0; i < m_pMenu->GetItemCount(); ++i) {
            if (m_pMenu->GetItem(i).bEnabled) {
                ids.insert(m_pMenu->GetItem(i).nId);
            }
        }
        return ids;
    }

    test::ModuleHarness h;
    CTavrel* m_pModule = nullptr;
    CMenuWnd* m_pMenu = nullptr;
};

// The rows when the player leads the team: the 14 of kPlayerIds in the same order, with 105 put
// first and 104 before 213.
const std::vector<int32_t> kLeaderTeammateIds = {105, 202, 203, 205, 210, 204, 207, 206,
                                                 110, 208, 209, 212, 211, 104, 213, 214};
const std::vector<int32_t> kPlayerIds = {202, 203, 205, 210, 204, 207, 206,
                                         110, 208, 209, 212, 211, 213, 214};

TEST_F(StatusWndClick, ARightPressOpensTheTeammateMenuRightOfThePoint) {
    h.FormTeam(1001, {1001, 1002, 1003});
    Click(kMouseRight, 100, 200);
    EXPECT_EQ(Ids(), kLeaderTeammateIds);
    EXPECT_TRUE(Disabled().empty());
    EXPECT_TRUE(m_pMenu->IsVisible());
    // The window opens 30 to the right of the press, 100 + 30, with its top at the press's own y.
    EXPECT_EQ(m_pMenu->GetWindowRect().left, 130);
    EXPECT_EQ(m_pMenu->GetWindowRect().top, 200);

    h.FormTeam(1003, {1003, 1001, 1002});
    // The menu still holds the leader's 16 rows here; this press has to replace them, not add to
    // them.
    Click(kMouseRight);
    EXPECT_EQ(Ids(), kPlayerIds) << "a member gets the player menu";
}

TEST_F(StatusWndClick, AnOfflineMemberKeepsOnlyTheRowsThatNeedNoOne) {
    Member().m_bOnline = 0;
    h.FormTeam(1001, {1001, 1002, 1003});
    Click(kMouseRight);
    // Being offline disables the nine far rows and also 202 and the leader's 105, which leaves 16
    // - 11 = 5.
    EXPECT_EQ(Enabled(), (IdSet{204, 110, 208, 209, 104}));

    h.FormTeam(1003, {1003, 1001, 1002});
    Click(kMouseRight);
    EXPECT_EQ(Enabled(), (IdSet{204, 110, 208, 209}));
}

TEST_F(StatusWndClick, RowsThatNeedTheMemberNearGoBeyondTenCells) {
    struct Case {
        const char* name;
        CellPos pos;
        int32_t inView;
        bool far;
    };
    // The player stands at (100, 80), and the distance is cut to a whole number before it is held
    // against 10: (107, 88) is 7 and 8 cells away, sqrt(113) = 10.6, so it counts as 10 and is
    // near. Being out of view is enough by itself, even one cell away.
    const Case cases[] = {
        {"11 cells", {111, 80}, 1, true},
        {"exactly 10 cells", {110, 80}, 1, false},
        {"10.6 cells counts as 10", {107, 88}, 1, false},
        {"more than 32 cells on an axis", {100, 113}, 1, true},
        {"out of view", {101, 80}, 0, true},
    };
    for (int32_t leader : {1001, 1003}) {
        h.FormTeam(leader, {leader, leader == 1001 ? 1003 : 1001, 1002});
        for (const Case& c : cases) {
            Member().m_Pos = c.pos;
            // Set for every case: the last one leaves the member out of view, and the second
            // leader's pass starts again from the first.
            Member().m_bInView = c.inView;
            Click(kMouseRight);
            EXPECT_EQ(Disabled(), c.far ? kFarRows : IdSet{}) << c.name << ", leader " << leader;
            EXPECT_TRUE(m_pMenu->IsVisible()) << c.name;
        }
    }
}

TEST_F(StatusWndClick, TheHostsModeZeroTakesTheRightPressItself) {
    h.FormTeam(1001, {1001, 1002});
    h.Host().SetMode(0);
    Click(kMouseRight);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"command 120 12 obj=12:0 0"}));
    EXPECT_FALSE(m_pMenu->IsVisible());
}

TEST_F(StatusWndClick, ALeftPressSelectsAnOnlineMemberAndHidesTheMenu) {
    h.FormTeam(1001, {1001, 1002});
    Click(kMouseRight);
    // Lines() hands out what was gathered so far and empties the list, so the next check sees the
    // left press alone.
    h.Lines();
    Click(kMouseLeft);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"command 120 11 obj=12:0 0"}));
    EXPECT_FALSE(m_pMenu->IsVisible());

    // Offline, the left press sends no command yet still hides the menu.
    Member().m_bOnline = 0;
    Click(kMouseRight);
    Click(kMouseLeft);
    EXPECT_TRUE(h.Lines().empty());
    EXPECT_FALSE(m_pMenu->IsVisible());

    Click(kMouseRight);
    Click(7);
    EXPECT_FALSE(m_pMenu->IsVisible()) << "another button hides the menu";
}

TEST_F(StatusWndClick, TheTargetIsTheMemberOfThePress) {
    h.FormTeam(1001, {1001, 1002});
    Click(kMouseRight);
    h.Lines();
    // A command carries only the row's id, so the target comes from the press before it. It
    // outlasts the first command: 104 still reaches 1002 after 202.
    m_pModule->OnMenuCommand(202);
    m_pModule->OnMenuCommand(104);
    const auto lines = h.Lines();
    EXPECT_TRUE(test::HasLine(lines, "post 70 70 name=\"白雪\" 0"));
    EXPECT_TRUE(test::HasLine(lines, "send Kick team=501 target=1002"));
}

TEST_F(StatusWndClick, NothingHappensWithoutARecord) {
    h.FormTeam(1001, {1001, 1002});
    // Called directly because Click() always passes a record. The 15 rows differ from the leader's
    // 16 and the member's 14, so the count shows that no menu was built for this press.
    m_pModule->OnStatusWndClick(kMouseRight, 0, 100, 200, nullptr);
    EXPECT_FALSE(m_pMenu->IsVisible());
    EXPECT_EQ(m_pMenu->GetItemCount(), 15) << "still the invite menu of start-up";
}

} // namespace

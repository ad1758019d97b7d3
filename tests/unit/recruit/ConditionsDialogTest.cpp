// What no scenario can reach: message 404, which nothing in the module posts, the delete operation
// while the row editor is open (a press on the delete button writes the editor back before it
// deletes), more conditions than a publish request holds, and a data center that goes away after
// start-up. All go through the sandbox host as the module sees it.

#include "sandbox/screen/Screen.h"
#include "support/ModuleHarness.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XListBox.h"

#include <gtest/gtest.h>

using test::Bytes;
using test::Gbk;

namespace {

class ConditionsDialog : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        // Professions 1 and 3 get names so that the condition lines have something to show for
        // those numbers. They are in place before the module starts.
        h.World().SetProfession(1, Gbk("战士"));
        h.World().SetProfession(3, Gbk("法师"));
        ASSERT_EQ(h.Start(), 1);
        // Drops the trace of the start, so the first h.Lines() in a test returns only what that
        // test caused. This is the harness's trace, not the fixture's Lines(), which reads the
        // dialog's list.
        h.Lines();
    }

    XWindow& Window(const std::string& name) {
        XWindow* window = h.Host().GetScreen().FindWindow(name);
        EXPECT_NE(window, nullptr) << name;
        return *window;
    }
    XListBox& Conditions() { return dynamic_cast<XListBox&>(Window("conditions/8")); }
    void Click(int child) {
        // Emits the button's signal directly instead of pressing the mouse. No press reaches the
        // screen, so an open row editor is not written back first, which the delete tests depend
        // on.
        dynamic_cast<XButton&>(Window("conditions/" + std::to_string(child))).GetClickSignal().emit();
    }

    void Post(int32_t code, const void* param1, const void* param2) {
        h.Host().Services()->m_pUIRouter->Post(48140, code, reinterpret_cast<intptr_t>(param1),
                                               reinterpret_cast<intptr_t>(param2));
    }
    // The 53-byte publish head with the name and the count, then the conditions.
    void Fill(const char* name, std::initializer_list<std::array<int32_t, 3>> conditions) {
        Bytes head;
        // 1 + 16 + 32 for the name field + 4 for the count makes the 53 bytes.
        head.U8(25).Zeros(16).Field(name).I32(static_cast<int32_t>(conditions.size()));
        Bytes records;
        for (const auto& c : conditions) {
            // Twelve bytes per condition: profession, lowest level, highest level. {3, 30, 40}
            // shows as the second profession with levels 30 to 40.
            records.I32(c[0]).I32(c[1]).I32(c[2]);
        }
        // Only bare addresses are handed over, and both buffers end with this function, so the
        // message has to be handled before Post returns.
        Post(404, records.Data().data(), head.Data().data());
    }

    std::vector<std::string> Lines() {
        std::vector<std::string> lines;
        for (int32_t i = 0; i < Conditions().GetCount(); ++i) {
            lines.push_back(Conditions().GetLineText(i));
        }
        return lines;
    }

    test::ModuleHarness h;
};

TEST_F(ConditionsDialog, Message404FillsAndEmptiesTheDialogWithoutShowingOrHidingIt) {
    Fill("我的队", {{1, 10, 20}, {3, 30, 40}});
    EXPECT_EQ(Lines(), (std::vector<std::string>{Gbk("位置1     战士        10级----20级"),
                                                 Gbk("位置2     法师        30级----40级")}));
    EXPECT_EQ(std::string(Window("conditions/2").GetText()), Gbk("我的队"));
    EXPECT_FALSE(Window("conditions").IsVisible());
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"post 48140 404 ptr ptr"});

    Post(405, nullptr, nullptr);
    ASSERT_TRUE(Window("conditions").IsVisible());
    Fill("我的队", {{1, 10, 20}});
    // A count of 0 empties the dialog completely: the name box is cleared too, although this head
    // carries a name.
    Fill("别的队", {});
    EXPECT_TRUE(Lines().empty());
    EXPECT_STREQ(Window("conditions/2").GetText(), "");
    EXPECT_TRUE(Window("conditions").IsVisible());
}

TEST_F(ConditionsDialog, ADeleteUnderTheOpenEditorLeavesItForTheLineNowThere) {
    Post(405, nullptr, nullptr);
    Fill("队", {{1, 10, 20}, {3, 30, 40}, {1, 50, 60}});
    Conditions().SetCurSel(1);
    Click(7); // modify line 1
    Conditions().SetCurSel(0);
    Click(6); // delete line 0
    ASSERT_TRUE(Window("conditions/9").IsVisible()) << "the editor stays open";
    ASSERT_EQ(Lines().size(), 2u);

    // Written back, the editor's values (profession 3, 30 to 40) land on the condition now at line 1.
    XWindow& dialog = Window("conditions");
    h.Host().GetScreen().Press(&dialog, 270, 10, kMouseLeft);
    EXPECT_FALSE(Window("conditions/9").IsVisible());
    EXPECT_EQ(Lines(), (std::vector<std::string>{Gbk("位置1     法师        30级----40级"),
                                                 Gbk("位置2     法师        30级----40级")}));
}

TEST_F(ConditionsDialog, AnEditWhoseLineWasDeletedIsWrittenNowhere) {
    Post(405, nullptr, nullptr);
    Fill("队", {{1, 10, 20}, {3, 30, 40}});
    Conditions().SetCurSel(1);
    Click(7);
    Click(6); // deletes line 1 itself
    XWindow& dialog = Window("conditions");
    h.Host().GetScreen().Press(&dialog, 270, 10, kMouseLeft);
    EXPECT_EQ(Lines(), std::vector<std::string>{Gbk("位置1     战士        10级----20级")});
}

TEST_F(ConditionsDialog, MoreConditionsThanTheRequestHoldsAreNotSentInPart) {
    Post(405, nullptr, nullptr);
    auto fill = [this](int32_t count) {
        Bytes head;
        head.U8(25).Zeros(16).Field("队").I32(count);
        Bytes records;
        for (int32_t i = 0; i < count; ++i) {
            records.I32(1).I32(1).I32(120);
        }
        Post(404, records.Data().data(), head.Data().data());
        dynamic_cast<XEdit&>(Window("conditions/2")).TypeText("x");
        // The trace and the sent messages are emptied just before the click, so the checks after
        // each call see only what publishing did.
        h.Lines();
        h.Host().ClearSent();
        Click(15);
    };
    // That makes 1025 bytes, one more than fits. The request is refused as a whole: an error line
    // appears, nothing is sent and the dialog stays open for the player to correct it.
    fill(81); // 53 + 12 * 81 bytes: past the 1024-byte request
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{"filter \"x\"", "line \"条件设置有误\""}));
    EXPECT_TRUE(h.Host().Sent().empty());
    EXPECT_TRUE(Window("conditions").IsVisible());

    // 53 + 12 * 80. The largest count that fits is sent in full, and this time the dialog closes.
    fill(80); // 1013 bytes fit
    ASSERT_EQ(h.Host().Sent().size(), 1u);
    EXPECT_EQ(h.LastSentBody().size(), 53u + 12u * 80u);
    EXPECT_FALSE(Window("conditions").IsVisible());
}

TEST_F(ConditionsDialog, AHiddenBoardDoesNotKeepTheDialogOpen) {
    Post(405, nullptr, nullptr);
    XWindow& dialog = Window("conditions");
    XWindow& board = Window("board");
    // The test means something only while the board is hidden, since its place on the screen is
    // pressed below.
    ASSERT_FALSE(board.IsVisible());
    h.Host().GetScreen().Press(&dialog, 100, 10, kMouseLeft);
    // A press where the hidden board lies, away from the dialog.
    h.Host().GetScreen().Press(&board, 10, 10, kMouseLeft);
    EXPECT_FALSE(dialog.IsVisible());
}

TEST_F(ConditionsDialog, ADataCenterGoneAfterStartUpIsLoggedAndAddsNoLine) {
    h.FormTeam(1001, {1001, 1002});
    Bytes page;
    page.U8(28).Zeros(16).I32(1).I32(1).I32(77).Field("一队").I32(1).I32(3).I32(1).I32(10).I32(50);
    ASSERT_EQ(h.Recv(page.Data()), 1);
    Post(405, nullptr, nullptr);
    // Adds a condition while the data center is still there. The second one, added after it has
    // gone, is compared with it further down.
    Click(5);
    // The module is already running and is not started again, so each place that needs the data
    // center has to check for it at the moment of use.
    h.Host().Without(sandbox::Service::DataCenter);
    h.Host().Services();
    h.Lines();

    auto& teams = dynamic_cast<XListBox&>(Window("board/11"));
    auto& detail = dynamic_cast<XListBox&>(Window("board/12"));
    teams.SetCurSel(0);
    teams.GetSelectSignal().emit(0);
    EXPECT_EQ(detail.GetCount(), 0);
    // The page is still accepted with 1, but no team line is added for it. The same holds for the
    // next message, which takes a different path and logs InsertItem instead of AddItem.
    EXPECT_EQ(h.Recv(page.Data()), 1);
    EXPECT_EQ(teams.GetCount(), 0);
    EXPECT_EQ(h.Recv(Bytes().U8(26).Zeros(16).Field("我的队").I32(1).I32(1).I32(1).I32(120).Data()), 1);
    EXPECT_EQ(teams.GetCount(), 0);
    const std::vector<std::string> boardLog = {
        R"(log "ERROR: CTeamRecruitWnd::AddItem2 m_pDataCenter==NULL")",
        "post 48115 401 ptr 65537",
        R"(log "ERROR: CTeamRecruitWnd::AddItem m_pDataCenter==NULL")",
        "axis add 1000",
        "post 48115 403 ptr ptr",
        R"(log "ERROR: CTeamRecruitWnd::InsertItem m_pDataCenter==NULL")",
    };
    EXPECT_EQ(h.Lines(), boardLog);

    // The dialog keeps its lines; a new one names no profession.
    Click(5);
    Conditions().SetCurSel(0);
    // Deleting normally refills the list and numbers it afresh. Without the data center the refill
    // stops at its log line, so the remaining condition keeps its label for position 2 although it
    // is now first.
    Click(6);
    const std::vector<std::string> kept = {Gbk("位置2     (null)        1级----120级")};
    EXPECT_EQ(Lines(), kept);
    // Showing and filling the dialog both stop at a log line as well. The list keeps its one line,
    // the new condition is not taken over, and the dialog is still shown.
    Post(405, nullptr, nullptr);
    Fill("队", {{1, 10, 20}});
    EXPECT_EQ(Lines(), kept);
    EXPECT_TRUE(Window("conditions").IsVisible());
    // The order follows the calls above: the delete's refill, then the show message, then the fill
    // message. Adding the second condition logged nothing.
    const std::vector<std::string> dialogLog = {
        R"(log "ERROR: CCreateTeamWnd::ReFillAll m_pDataCenter==NULL")",
        "post 48140 405 0 0",
        R"(log "ERROR: CCreateTeamWnd::OnShow m_pDataCenter==NULL")",
        "post 48140 404 ptr ptr",
        R"(log "ERROR: CCreateTeamWnd::CreateRecruitAnswer m_pDataCenter==NULL")",
    };
    EXPECT_EQ(h.Lines(), dialogLog);
}

} // namespace

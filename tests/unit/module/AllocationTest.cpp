// Sending a request and handling a message that changes no membership allocate nothing: every
// buffer is a fixed one. What keeps storage (the board's pages, the menu's rows) allocates nothing
// once it has held as much. The module's entry is called directly, so that only its own allocations
// are counted, with the host's trace off.

#include "host/ActionService.h"
#include "module/CTavrel.h"
#include "module/CTeamMsgHandler.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "platform/wndsys/TTFont.h"
#include "popup/CPopBoxController.h"
#include "sandbox/screen/Screen.h"
#include "support/AllocationCounter.h"
#include "support/ModuleHarness.h"
#include "toolkit/XWindow.h"

#include <gtest/gtest.h>

#include <cstring>

using test::Bytes;

namespace {

class Allocation : public ::testing::Test {
protected:
    void SetUp() override {
        TAVREL_NEEDS_ALLOCATION_COUNTS();
        h.AddStandardCast();
        ASSERT_EQ(h.Start(), 1);
        h.FormTeam(1001, {1001, 1002, 1003});
        h.Host().GetTrace().SetEnabled(false);
    }
    void TearDown() override { h.Host().GetTrace().SetEnabled(true); }

    size_t AllocationsOf(const std::vector<uint8_t>& body) {
        CTavrel* module = CTavrel::FindInstance();
        test::AllocationScope scope;
        module->OnPacket(body.data(), static_cast<int32_t>(body.size()));
        return scope.Count();
    }

    test::ModuleHarness h;
};

} // namespace

TEST_F(Allocation, RequestsAllocateNothing) {
    CTeamMsgHandler& handler = CTavrel::FindInstance()->GetMsgHandler();
    const std::string name = test::Gbk("青竹");
    test::AllocationScope scope;
    handler.SendInvite(1004);
    handler.SendInviteByName(name.c_str());
    handler.AnswerInvite(1004, 7, name.c_str(), 1);
    handler.SendApply(1004);
    handler.AnswerApply(1004, 7, name.c_str(), 1);
    handler.AnswerApplyDetail(1004, 7, name.c_str(), 3, 45, 1);
    handler.SendKick(1002);
    handler.SendLeave();
    handler.SendLootRule(0);
    handler.SendLootVote(1, 1);
    handler.SendChangeLeader(1002);
    handler.SendTeamStateQuery(1004);
    handler.SendLocationQuery();
    handler.SendRecruitPageRequest(2);
    handler.SendRecruitWithdraw(501);
    handler.SendRecruitApply(77);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(Allocation, MessagesThatChangeNoMembershipAllocateNothing) {
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bodies = {
        {"InviteAnswer", Bytes().U8(1).Zeros(68).Field("青竹").Zeros(4).U8(0)},
        {"LeaderChanged", Bytes().U8(12).Zeros(4).I32(1002)},
        {"LootRuleResult", Bytes().U8(10).Zeros(4).U8(2).U8(1)},
        {"MemberUpdate", Bytes().U8(18).Zeros(4).Member(h.World().MemberRecord(1003))},
        {"MemberObjectId", Bytes().U8(20).I32(501).I32(1003).I32(42).I32(0)},
        {"ServerText", Bytes().U8(21).U16(5).Raw("hello")},
        {"RecruitWithdraw", Bytes().U8(31).Zeros(4).I32(77).Zeros(8)},
        {"Refused", Bytes().U8(5).Zeros(3)},
    };
    for (const auto& [name, body] : bodies) {
        EXPECT_EQ(AllocationsOf(body), 0u) << name;
    }
}

TEST_F(Allocation, BoardPagesAndMenuFillsAllocateNothingOnceWarm) {
    // Names longer than a short string holds, two conditions each, and an own entry at the top.
    Bytes page;
    page.U8(30).Zeros(16).I32(2).I32(3);
    for (int32_t team : {77, 78, 79}) {
        page.I32(team)
            .Field("一起去打怪的第二支队伍")
            .I32(2)
            .I32(3)
            .I32(1)
            .I32(10)
            .I32(50)
            .I32(3)
            .I32(40)
            .I32(45);
    }
    const ScreenPoint at{100, 100};
    h.Module()->ShowPlayerMenu(h.World().Find(1004), &at, 1); // waits for the answer below
    const std::vector<std::pair<const char*, std::vector<uint8_t>>> bodies = {
        {"RecruitFirstPage",
         Bytes().U8(28).Zeros(16).I32(2).I32(1).I32(77).Field("一起去打怪的第二支队伍").I32(0).I32(3)},
        {"RecruitPage", page},
        {"RecruitOwnEntry",
         Bytes().U8(26).Zeros(16).Field("我们自己的第一支队伍").I32(1).I32(1).I32(10).I32(20)},
        {"TeamStateAnswer", Bytes().U8(16).I32(1004).U8(2)},
    };
    for (const auto& [name, body] : bodies) {
        AllocationsOf(body);
        AllocationsOf(body);
        EXPECT_EQ(AllocationsOf(body), 0u) << name;
    }
}

TEST_F(Allocation, AnInvitationThatStillWaitsIsDroppedWithoutAllocating) {
    const std::vector<uint8_t> invite = Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(0);
    AllocationsOf(invite); // the first one is recorded and posted
    EXPECT_EQ(AllocationsOf(invite), 0u);
}

TEST_F(Allocation, AnInvitationAfterAResetAllocatesNothing) {
    const std::vector<uint8_t> invite = Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(0);
    AllocationsOf(invite);
    h.Host().DeliverAction(2, 13, {}); // forgets every waiting request
    EXPECT_EQ(AllocationsOf(invite), 0u);
    EXPECT_TRUE(CTavrel::FindInstance()->GetPopBoxes().IsPending(CPopBoxController::kInviteRequest, 1004));
}

namespace {

class LocationAnswer final : public IAction {
public:
    LocationAnswer(int32_t role, int32_t location) {
        std::memcpy(m_aData + 84, &role, 4);
        std::memcpy(m_aData + 8, &location, 4);
    }
    uint16_t GetCode() override { return 4185; }
    const void* GetData(int32_t* size) override {
        *size = sizeof(m_aData);
        return m_aData;
    }

private:
    uint8_t m_aData[120] = {};
};

} // namespace

TEST_F(Allocation, AWholeTeamLifeAllocatesNothingOnceWarm) {
    const std::vector<std::vector<uint8_t>> life = {
        h.TeamInfoBody(502, 4, 1, 1002, {1002, 1001, 1003, 1004}),
        Bytes().U8(14).Zeros(4).Member(h.World().MemberRecord(1005)),
        Bytes().U8(7).Zeros(4).I32(1003),
        Bytes().U8(5).Zeros(4).I32(1004),
        Bytes().U8(19).Zeros(4),
    };
    CTavrel* module = CTavrel::FindInstance();
    auto live = [&] {
        for (const std::vector<uint8_t>& body : life) {
            ASSERT_EQ(module->OnPacket(body.data(), static_cast<int32_t>(body.size())), 1);
        }
        for (int32_t role : {1002, 1003, 1004}) {
            LocationAnswer answer(role, 7);
            module->OnAction(&answer);
        }
    };
    live();
    live();
    test::AllocationScope scope;
    live();
    EXPECT_EQ(scope.Count(), 0u);
}

namespace {

// Four shown windows whose members carry buffs with icons, so that every step of the refresh runs.
class StatusAllocation : public ::testing::Test {
protected:
    void SetUp() override {
        TAVREL_NEEDS_ALLOCATION_COUNTS();
        h.AddStandardCast();
        h.Host().AddIcon(1);
        for (int32_t role : {1002, 1003, 1004, 1005}) {
            sandbox::SandboxCharacter& c = *h.World().Find(role);
            c.m_Attributes[kAttrHP] = 50;
            c.m_Attributes[kAttrMaxHP] = 200;
            c.AddBuff({1, 0, 5000, "a", "b"});
            c.AddBuffGap();
            c.AddBuff({1, 2, -1, "c", "d"});
        }
        ASSERT_EQ(h.Start(), 1);
        h.FormTeam(1001, {1001, 1002, 1003, 1004, 1005});
        h.Host().GetTrace().SetEnabled(false);
    }
    void TearDown() override { h.Host().GetTrace().SetEnabled(true); }

    test::ModuleHarness h;
};

} // namespace

TEST_F(StatusAllocation, TheRefreshOfFourShownWindowsAllocatesNothing) {
    ASSERT_EQ(h.Host().NextTimerDue(), std::optional<int64_t>(h.Host().Now() + 500)) << "the windows refresh";
    h.Host().Advance(1000);
    XWindow* last = h.Host().GetScreen().FindWindow("status3/3");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(last->GetBitmap(), nullptr) << "the buffs are shown";
    test::AllocationScope scope;
    h.Host().Advance(500);
    EXPECT_EQ(scope.Count(), 0u);
}

TEST_F(StatusAllocation, PaintingAStatusWindowAllocatesNothingOnceWarm) {
    h.Host().Advance(500);
    XWindow* window = h.Host().GetScreen().FindWindow("status0");
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(window->IsVisible());
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    CSurfaceCanvas canvas(surface);
    window->OnPaint(&canvas); // renders and keeps the glyphs of the name
    h.Host().Advance(500);
    test::AllocationScope scope;
    window->OnPaint(&canvas);
    EXPECT_EQ(scope.Count(), 0u);
}

// A long session shows ever new names: the font keeps a fixed number of glyphs and laid-out texts,
// so that once both are full the heap, counted at the C library's level (FreeType's own blocks
// included), holds the same bytes however many names follow.
TEST(SessionMemory, DrawingAHundredThousandDistinctNamesKeepsTheHeapFlat) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    auto* font = dynamic_cast<CTTFont*>(wndsys::GetToolkitFont(wndsys::kDefaultFontSize));
    if (font == nullptr) {
        GTEST_SKIP() << "no font file: texts are drawn with the fallback font";
    }
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    CSurfaceCanvas canvas(surface);
    // Three of GBK's 23 940 two-byte characters each, in an order that repeats no name; new
    // characters keep coming for a long while after the caches are full.
    constexpr uint32_t kCharacters = 126 * 190;
    const auto draw = [&](uint32_t i) {
        char name[7];
        const uint32_t parts[3] = {i % kCharacters, (i / kCharacters) % kCharacters,
                                   (i * 7919u) % kCharacters};
        for (size_t k = 0; k < 3; ++k) {
            const uint32_t trail = parts[k] % 190;
            name[2 * k] = static_cast<char>(0x81 + parts[k] / 190);
            name[2 * k + 1] = static_cast<char>(trail < 63 ? 0x40 + trail : 0x80 + trail - 63);
        }
        name[6] = '\0';
        canvas.DrawText(font, name, 10, 10, 0xFFFF, nullptr, kTextShadow);
    };
    constexpr uint32_t kWarmUp = 10000;
    constexpr uint32_t kNames = 100000;
    for (uint32_t i = 0; i < kWarmUp; ++i) {
        draw(i);
    }
    const int64_t warm = test::LiveHeapBytes();
    for (uint32_t i = kWarmUp; i < kNames; ++i) {
        draw(i);
    }
    const int64_t grown = test::LiveHeapBytes() - warm;
    EXPECT_LE(grown, 4096) << "bytes held after " << kNames << " names";
    EXPECT_GE(grown, -4096) << "bytes held after " << kNames << " names";
}

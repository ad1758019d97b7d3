// The confirmation boxes' own rules, beside the scenarios that play them end to end.

#include "host/ActionService.h"
#include "module/CTavrel.h"
#include "popup/CPopBoxController.h"
#include "support/Bytes.h"
#include "support/ModuleHarness.h"
#include "team/CTeamRequests.h"
#include "team/CTeamRoster.h"

#include <gtest/gtest.h>

#include <vector>

using test::Bytes;

namespace {

// A notice as the host hands it back: any size, any first value.
class Record final : public IAction {
public:
    explicit Record(std::vector<uint8_t> data) : m_Data(std::move(data)) {}
    uint16_t GetCode() override { return 3; }
    const void* GetData(int32_t* size) override {
        *size = static_cast<int32_t>(m_Data.size());
        // An empty record gives a null pointer together with size 0, which is what the `no data`
        // case below relies on.
        return m_Data.empty() ? nullptr : m_Data.data();
    }

private:
    std::vector<uint8_t> m_Data;
};

// The head takes 49 bytes: type at 0, a zero at 4, the sub-type byte at 8, 1005 at 9, 7 at 13 and
// a 32-byte name field from 17. The resize then pads with zeros, so sizes 519, 520 and 521 differ
// only in their tail.
std::vector<uint8_t> InviteRecord(size_t size, int32_t type, uint8_t subType) {
    std::vector<uint8_t> record = Bytes().I32(type).I32(0).U8(subType).I32(1005).I32(7).Field("青竹");
    record.resize(size, 0);
    return record;
}

TEST(PopBoxRecords, OnlyATeamNoticeOfExactlyItsSizeOpensABox) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    CPopBoxController& boxes = CTavrel::FindInstance()->GetPopBoxes();
    struct Case {
        const char* what;
        std::vector<uint8_t> record;
        size_t boxes;
    };
    // All cases run against one controller and the box counts add up, so the record that opens a
    // box has to come last. Each of the others differs from it in one respect: size, type,
    // sub-type or having data at all.
    const Case cases[] = {
        {"519 bytes", InviteRecord(519, 1, 0), 0},
        {"521 bytes", InviteRecord(521, 1, 0), 0},
        {"another notice type", InviteRecord(520, 2, 0), 0},
        {"a sub-type without a box", InviteRecord(520, 1, 13), 0},
        {"no data", {}, 0},
        {"an invitation", InviteRecord(520, 1, 0), 1},
    };
    for (const Case& c : cases) {
        Record record(c.record);
        boxes.OnAction(&record);
        EXPECT_EQ(h.Host().OpenBoxes().size(), c.boxes) << c.what;
    }
    // A null action must be tolerated and leave the invitation's box as it was, still carrying the
    // 7 from the record as its id.
    boxes.OnAction(nullptr);
    EXPECT_EQ(h.Host().OpenBoxes().size(), 1u);
    EXPECT_EQ(h.Host().OpenBoxes()[0].nBoxId, 7);
}

TEST(PopBoxRecords, WithoutARouterTheRequestGoesAndNoBoxOpens) {
    test::ModuleHarness h;
    h.AddStandardCast();
    // The router is taken away before the start, so the module comes up without it and Start must
    // still answer 1.
    h.Host().Without(sandbox::Service::UiRouter);
    ASSERT_EQ(h.Start(), 1);
    Record record(InviteRecord(520, 1, 0));
    CTavrel::FindInstance()->GetPopBoxes().OnAction(&record);
    EXPECT_TRUE(h.Host().OpenBoxes().empty());
    // LeakSanitizer sees the request object if it stayed.
}

TEST(PopBoxRequests, ARequestWithoutAnEventHubStaysRecordedAndPostsNothing) {
    // The host is declared first and so destroyed last. The controller withdraws its registration
    // from it on destruction, so the host has to outlive the controller.
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    host.Without(sandbox::Service::EventHub);
    CTeamRoster roster;
    CTeamRequests requests(roster);
    CPopBoxController boxes(requests);
    ASSERT_EQ(boxes.Register(host.Services()), 1);
    const std::vector<uint8_t> invite = Bytes().U8(0).I32(1005).I32(7).Field("青竹").I32(0);
    // The request is recorded even though no notice can be posted for it, so it stays pending
    // until ClearAll drops it.
    boxes.AddRequest(CPopBoxController::kInviteRequest, 1005, invite.data(),
                     static_cast<int32_t>(invite.size()));
    EXPECT_TRUE(boxes.IsPending(CPopBoxController::kInviteRequest, 1005));
    EXPECT_TRUE(host.Notices().empty());
    boxes.ClearAll();
    EXPECT_FALSE(boxes.IsPending(CPopBoxController::kInviteRequest, 1005));
}

TEST(PopBoxRegistration, AnswersWhetherTheActionServiceTookIt) {
    CTeamRoster roster;
    CTeamRequests requests(roster);
    CPopBoxController unbound(requests);
    EXPECT_EQ(unbound.Register(nullptr), 0);
    // The failed Register above left nothing behind, so withdrawing answers 0 and does not fail.
    EXPECT_EQ(unbound.Unregister(), 0) << "nothing to withdraw";

    sandbox::SandboxHost refusing(TAVREL_TEST_DATA_DIR);
    // Refuses the very pair that a successful registration leaves in the host, as the `action 3
    // 13` leftover below shows.
    refusing.RefuseAction(3, 13);
    CPopBoxController refused(requests);
    EXPECT_EQ(refused.Register(refusing.Services()), 0);

    sandbox::SandboxHost without(TAVREL_TEST_DATA_DIR);
    without.Without(sandbox::Service::ActionService);
    CPopBoxController alone(requests);
    EXPECT_EQ(alone.Register(without.Services()), 0);

    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    {
        // The inner scope ends the controller while the host is still alive, so the second look at
        // the leftovers sees what its destructor did.
        CPopBoxController boxes(requests);
        EXPECT_EQ(boxes.Register(host.Services()), 1);
        EXPECT_EQ(host.Leftovers(), std::vector<std::string>{"action 3 13"});
    }
    EXPECT_TRUE(host.Leftovers().empty()) << "the controller withdraws its registration when it goes";
}

TEST(PopBoxRequests, ABoxAnsweredAfterReleaseBuildsNoModule) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    ASSERT_EQ(h.Recv(Bytes().U8(0).I32(1005).I32(7).Field("青竹").I32(0)), 1);
    ASSERT_EQ(h.Host().DeliverNotices(), 1);
    ASSERT_EQ(h.Host().OpenBoxes().size(), 1u);
    h.Release();
    // Forgets whatever was sent up to and including the release, so the final check covers only
    // what answering the box sends.
    h.Host().ClearSent();
    // The box outlives the module in the host, and its answer still arrives. The handler has to
    // look the module up without creating one: FindInstance stays null afterwards and nothing is
    // sent.
    EXPECT_EQ(h.Host().AnswerBox(0, 1), 1);
    EXPECT_EQ(CTavrel::FindInstance(), nullptr);
    EXPECT_TRUE(h.Host().Sent().empty());
}

} // namespace

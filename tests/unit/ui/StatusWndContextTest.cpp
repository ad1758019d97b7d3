// A status window made from a team context alone, on the sandbox host, without the module: the
// leader mark, the location query and the forgotten whereabouts come from the context it is given,
// and a closed context (a released module) makes the window act for nobody.
#include "core/HostCalls.h"
#include "host/DataServices.h"
#include "module/ModuleSettings.h"
#include "support/ModuleHarness.h"
#include "team/CTeamRequests.h"
#include "team/CTeamRoster.h"
#include "team/TeamContext.h"
#include "toolkit/IResObject.h"
#include "ui/status/CStatusWnd.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

constexpr int32_t kStatusDescription = 481;
// The leader mark is the window's last child.
XWindow& LeaderMark(CStatusWnd& window) {
    return *window.GetChild(window.GetChildCount() - 1);
}

class StatusWndContext : public ::testing::Test {
protected:
    void SetUp() override {
        h.AddStandardCast();
        // The host calls of a part reach the host the module would have been given.
        g_pHost = h.Host().Services();
        IUIPackage* package = OpenUIPackage(*h.Host().Services(), kUIPackagePath, kUIPackageKey);
        ASSERT_NE(package, nullptr);
        ASSERT_TRUE(window.Create(package->GetDescription(kStatusDescription)));
        roster.SetTeamId(501);
        for (int32_t role : {1001, 1002, 1003}) {
            roster.Add(h.World().MemberRecord(role));
        }
        roster.SetLeaderId(1002);
        h.Host().ClearSent();
    }
    void TearDown() override {
        window.SetParent(nullptr);
        g_pHost = nullptr;
    }

    TeamMemberInfo Member(int32_t role, bool online = true) {
        TeamMemberInfo member = h.World().MemberRecord(role);
        member.bOnline = online ? 1 : 0;
        return member;
    }

    test::ModuleHarness h;
    CTeamRoster roster;
    CTeamRequests requests{roster};
    TeamContext team{roster, requests};
    CStatusWnd window{team};
};

TEST_F(StatusWndContext, ShowsTheLeaderMarkForTheContextsLeaderOnly) {
    window.SetMember(Member(1002));
    EXPECT_TRUE(LeaderMark(window).IsVisible());
    window.SetMember(Member(1003));
    EXPECT_FALSE(LeaderMark(window).IsVisible());

    // Once the team has gone the leader mark goes with it, even for the old leader's record.
    roster.Clear();
    window.SetMember(Member(1002));
    EXPECT_FALSE(LeaderMark(window).IsVisible());
}

TEST_F(StatusWndContext, EnteringAsksWhereTheTeamIsOrForgetsAnOfflineMembersPlace) {
    window.SetMember(Member(1003));
    window.OnMouseEnter();
    ASSERT_EQ(h.Host().Sent().size(), 1u) << "the location query";
    const std::vector<uint8_t>& query = h.Host().Sent().front();
    ASSERT_GE(query.size(), 18u);
    int32_t first = 0;
    std::memcpy(&first, query.data() + 6, sizeof(first));
    EXPECT_EQ(first, 1001) << "the roster's ids follow the head";

    roster.SetLocation(1003, 7);
    window.SetMember(Member(1003, false));
    h.Host().ClearSent();
    window.OnMouseEnter();
    EXPECT_TRUE(h.Host().Sent().empty());
    EXPECT_EQ(roster.GetLocation(1003), -1);
}

TEST_F(StatusWndContext, AClosedContextLeavesTheTeamAlone) {
    window.SetMember(Member(1002));
    ASSERT_TRUE(LeaderMark(window).IsVisible());
    window.SetVisible(true);
    team.Close();
    window.RefreshLeaderMark();
    EXPECT_FALSE(LeaderMark(window).IsVisible());

    window.OnMouseEnter();
    EXPECT_TRUE(h.Host().Sent().empty());
    roster.SetLocation(1003, 7);
    window.SetMember(Member(1003, false));
    window.OnMouseEnter();
    EXPECT_EQ(roster.GetLocation(1003), 7);
    window.SetVisible(false);
}

} // namespace

// Dispatch of every inbound sub-type in a team of five with four status windows shown. Messages
// that change what they need (a kick needs the member back, a new invitation must not be waiting)
// get it back untimed before each run; everything else is played again as it stands.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "host/HostServices.h"
#include "popup/CPopBoxController.h"
#include "team/WireLayout.h"

#include <functional>
#include <string>

namespace bench {
namespace {

using test::Bytes;

// One row of the benchmark. makeBody runs once per benchmark run, before the timing, and gets the
// team because some bodies carry a member record taken from its world. Whether prepare is set also
// decides how the row is timed, so an empty one and one that does nothing are not the same.
struct InboundCase {
    const char* pName;
    std::function<std::vector<uint8_t>(BenchTeam&)> makeBody;
    // Untimed, before every run; empty when the message leaves what it needs in place.
    std::function<void(BenchTeam&)> prepare;
};

// The notice type under which the confirmation boxes post their requests to the host.
constexpr int32_t kTeamNotice = 1;

// A team info with all five roles puts back whoever the measured message took out, and the whole
// team after a disband. Without it the second kick of 1005 would meet a team that he has already
// left.
void RestoreFullTeam(BenchTeam& t) {
    t.Deliver(t.FullTeam());
}

// A request waits in two places, as an entry in the module's pop boxes and as a notice at the
// host, and both have to go before the same one can count as new. The key is the role id that the
// body carries, 1006 in the rows below. Invite/StillWaiting sends the same body as Invite without
// this step and so measures a repeat.
void WithdrawWaitingRequests(BenchTeam& t, int32_t kind, int32_t key) {
    t.Module().GetPopBoxes().RemoveRequest(kind, key);
    t.Harness().Host().Services()->GetEventHub()->WithdrawNotices(kTeamNotice);
}

// Built on the first call, which comes from the registration at the end, and kept for the whole
// run.
const std::vector<InboundCase>& Cases() {
    static const std::vector<InboundCase> cases = {
        {"Invite",
         [](BenchTeam&) { return Bytes().U8(kInvite).I32(1006).I32(7).Field("路人").I32(1001).Data(); },
         [](BenchTeam& t) { WithdrawWaitingRequests(t, CPopBoxController::kInviteRequest, 1006); }},
        {"Invite/StillWaiting",
         [](BenchTeam&) { return Bytes().U8(kInvite).I32(1006).I32(7).Field("路人").I32(1001).Data(); },
         {}},
        {"InviteAnswer",
         [](BenchTeam&) { return Bytes().U8(kInviteAnswer).Zeros(68).Field("路人").Zeros(4).U8(0).Data(); },
         {}},
        {"Apply",
         [](BenchTeam&) { return Bytes().U8(kApply).I32(1006).I32(7).Field("路人").I32(1001).Data(); },
         [](BenchTeam& t) { WithdrawWaitingRequests(t, CPopBoxController::kApplyRequest, 1006); }},
        {"ApplyAnswer",
         [](BenchTeam& t) {
             return Bytes()
                 .U8(kApplyAnswer)
                 .I32(BenchTeam::kTeamId)
                 .Member(t.Harness().World().MemberRecord(1006))
                 .U8(1)
                 .Data();
         },
         {}},
        {"Kicked", [](BenchTeam&) { return Bytes().U8(kKicked).Zeros(4).I32(1005).Data(); }, RestoreFullTeam},
        {"Left", [](BenchTeam&) { return Bytes().U8(kLeft).Zeros(4).I32(1005).Data(); }, RestoreFullTeam},
        {"LootRuleProposal",
         [](BenchTeam&) {
             return Bytes().U8(kLootRuleProposal).I32(BenchTeam::kTeamId).U8(1).Zeros(4).Data();
         },
         {}},
        {"LootRuleResult",
         [](BenchTeam&) { return Bytes().U8(kLootRuleResult).Zeros(4).U8(2).U8(1).Data(); },
         {}},
        {"LeaderChanged",
         [](BenchTeam&) { return Bytes().U8(kLeaderChanged).Zeros(4).I32(1001).Data(); },
         {}},
        {"TeamInfo", [](BenchTeam& t) { return t.FullTeam(); }, {}},
        {"MemberJoined",
         [](BenchTeam& t) {
             return Bytes().U8(kMemberJoined).Zeros(4).Member(t.Harness().World().MemberRecord(1005)).Data();
         },
         [](BenchTeam& t) {
             // The team is set to four without 1005, so that the measured message has a member to
             // add; with 1005 still there from the run before, it would be a repeat.
             t.Deliver(t.TeamInfo({1001, 1002, 1003, 1004}));
         }},
        {"TeamStateAnswer",
         [](BenchTeam&) { return Bytes().U8(kTeamStateAnswer).I32(1006).U8(kStateNotInTeam).Data(); },
         {}},
        {"MemberUpdate",
         [](BenchTeam& t) {
             return Bytes().U8(kMemberUpdate).Zeros(4).Member(t.Harness().World().MemberRecord(1003)).Data();
         },
         {}},
        {"TeamDisbanded", [](BenchTeam&) { return Bytes().U8(kTeamDisbanded).Zeros(4).Data(); },
         RestoreFullTeam},
        {"MemberObjectId",
         [](BenchTeam&) {
             return Bytes().U8(kMemberObjectId).I32(BenchTeam::kTeamId).I32(1003).I32(13).I32(0).Data();
         },
         {}},
        {"ServerText", [](BenchTeam&) { return Bytes().U8(kServerText).U16(5).Raw("hello").Data(); }, {}},
        {"RecruitOwnEntry", [](BenchTeam&) { return BenchTeam::OwnEntry(kRecruitOwnEntry); }, {}},
        {"RecruitFirstPage", [](BenchTeam&) { return BenchTeam::RecruitPage(kRecruitFirstPage, 10); }, {}},
        {"RecruitPage", [](BenchTeam&) { return BenchTeam::RecruitPage(kRecruitPage, 10); }, {}},
        {"RecruitWithdraw",
         [](BenchTeam&) { return Bytes().U8(kRecruitWithdraw).Zeros(4).I32(1004).Zeros(8).Data(); },
         [](BenchTeam& t) { t.Deliver(BenchTeam::RecruitPage(kRecruitPage, 10)); }},
        {"RecruitApply",
         [](BenchTeam&) {
             return Bytes()
                 .U8(kRecruitApply)
                 .I32(1006)
                 .I32(7)
                 .I32(1)
                 .I32(30)
                 .Field("路人")
                 .I32(BenchTeam::kTeamId)
                 .Data();
         },
         [](BenchTeam& t) { WithdrawWaitingRequests(t, CPopBoxController::kApplyDetailRequest, 1006); }},
    };
    return cases;
}

void RunInbound(benchmark::State& state, const InboundCase& c) {
    BenchTeam team;
    // The board is open and the menu of the stranger waits for the team-state answer, so that the
    // recruit messages and the answer do all their work.
    team.OpenBoard(10);
    const ScreenPoint at{300, 200};
    team.Harness().Module()->ShowPlayerMenu(team.Harness().World().Find(BenchTeam::kStranger), &at, 1);
    // Built once the board and the menu have been asked for, and used unchanged for every run, so
    // that building it stays out of the timing.
    const std::vector<uint8_t> body = c.makeBody(team);
    // The yardstick is one plain copy of as many bytes as the message has.
    const double floor = CopyFloorNs(body.size());
    auto deliver = [&] {
        // The result is checked inside the measured step, since a refused message could return
        // early and pass for a fast one.
        if (team.Deliver(body) != 1) {
            state.SkipWithError("the module refused the message");
        }
    };
    if (c.prepare) {
        MeasurePrepared(
            state, floor, [&] { c.prepare(team); }, deliver);
    } else {
        Measure(state, floor, deliver);
    }
}

const bool kRegistered = [] {
    for (const InboundCase& c : Cases()) {
        // The lambda takes its own copy of the case. The condition for manual time has to stay the
        // same as the one in RunInbound that chooses MeasurePrepared: the library then reports the
        // times handed to it, not the whole loop with the preparing in it.
        auto* b = Register(std::string("Dispatch/") + c.pName,
                           [c](benchmark::State& state) { RunInbound(state, c); });
        if (c.prepare) {
            b->UseManualTime();
        }
    }
    return true;
}();

} // namespace
} // namespace bench

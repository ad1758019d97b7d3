// Every request the module sends, in a team of four that the player leads (so that an invitation
// still has room). Each case is checked once to reach the network output before it is timed.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "team/WireLayout.h"

#include <functional>
#include <span>
#include <string>

namespace bench {
namespace {

// One request: how to send it, and what RunRequest should then find in the network output.
struct RequestCase {
    const char* pName;
    // The team sub-type it sends; for the location query, which is no team message, its action.
    int32_t nSent;
    // The name is passed in already encoded, so that its conversion is not timed with the request.
    std::function<void(CTeamMsgHandler&, const char* name)> send;
};

// Negative, so it can't equal the sub-type byte of a team message.
constexpr int32_t kLocationQuery = -1;

// Built on the first call, because kRegistered asks for it during static initialisation.
const std::vector<RequestCase>& Cases() {
    static const std::vector<RequestCase> cases = {
        {"Invite", kInvite, [](CTeamMsgHandler& m, const char*) { m.SendInvite(BenchTeam::kStranger); }},
        {"InviteByName", kInviteByName,
         [](CTeamMsgHandler& m, const char* name) { m.SendInviteByName(name); }},
        {"AnswerInvite", kInviteAnswer,
         [](CTeamMsgHandler& m, const char* name) { m.AnswerInvite(BenchTeam::kStranger, 7, name, 0); }},
        {"Apply", kApply, [](CTeamMsgHandler& m, const char*) { m.SendApply(BenchTeam::kStranger); }},
        {"AnswerApply", kApplyAnswer,
         [](CTeamMsgHandler& m, const char* name) { m.AnswerApply(BenchTeam::kStranger, 7, name, 1); }},
        {"AnswerApplyDetail", kApplyDetailAnswer,
         [](CTeamMsgHandler& m, const char* name) {
             m.AnswerApplyDetail(BenchTeam::kStranger, 7, name, 3, 45, 1);
         }},
        {"Kick", kKick, [](CTeamMsgHandler& m, const char*) { m.SendKick(1004); }},
        {"Leave", kLeave, [](CTeamMsgHandler& m, const char*) { m.SendLeave(); }},
        {"LootRule", kLootRuleProposal, [](CTeamMsgHandler& m, const char*) { m.SendLootRule(1); }},
        {"LootVote", kLootRuleVote, [](CTeamMsgHandler& m, const char*) { m.SendLootVote(1, 1); }},
        {"ChangeLeader", kChangeLeader, [](CTeamMsgHandler& m, const char*) { m.SendChangeLeader(1002); }},
        {"TeamStateQuery", kTeamStateQuery,
         [](CTeamMsgHandler& m, const char*) { m.SendTeamStateQuery(BenchTeam::kStranger); }},
        {"LocationQuery", kLocationQuery, [](CTeamMsgHandler& m, const char*) { m.SendLocationQuery(); }},
        {"RecruitPublish", kRecruitPublish,
         [](CTeamMsgHandler& m, const char*) {
             // Built by the first send, which is RunRequest's untimed check, so the timed ones
             // measure sending alone.
             static const std::vector<uint8_t> body = BenchTeam::OwnEntry(kRecruitPublish);
             m.SendRecruitPublish(body.data(), static_cast<int32_t>(body.size()));
         }},
        {"RecruitPageRequest", kRecruitPageRequest,
         [](CTeamMsgHandler& m, const char*) { m.SendRecruitPageRequest(2); }},
        {"RecruitWithdraw", kRecruitWithdraw,
         [](CTeamMsgHandler& m, const char*) { m.SendRecruitWithdraw(BenchTeam::kTeamId); }},
        {"RecruitApply", kRecruitApply, [](CTeamMsgHandler& m, const char*) { m.SendRecruitApply(77); }},
    };
    return cases;
}

// The location query is known by its exact size and the low byte of its action at offset 4. A team
// message is known by its type, a zero byte and the sub-type; the length is tested first, so that
// these reads stay inside the span.
bool SentAsExpected(std::span<const uint8_t> sent, int32_t expected) {
    if (expected == kLocationQuery) {
        return sent.size() == sizeof(LocationQueryMsg) && sent[4] == (kLocationAction & 0xFF);
    }
    return sent.size() > 2 && sent[0] == kTeamMessageType && sent[1] == 0 && sent[2] == expected;
}

// Sends once and inspects the result before timing, so that a request the handler turns down is
// reported as skipped instead of showing up as a very fast one.
void RunRequest(benchmark::State& state, const RequestCase& c) {
    BenchTeam team;
    // Puts 1001 to 1004 in the team, so that the kick of 1004 and the handover to 1002 name actual
    // members.
    team.Deliver(team.TeamInfo({1001, 1002, 1003, 1004}));
    CTeamMsgHandler& handler = team.Module().GetMsgHandler();
    const std::string name = test::Gbk("路人");
    c.send(handler, name.c_str());
    const std::span<const uint8_t> sent = team.Harness().Host().LastSent();
    if (!SentAsExpected(sent, c.nSent)) {
        state.SkipWithError("the request did not reach the network output");
        return;
    }
    // The floor is worked out from the checked message before the timed sends begin; it copies as
    // many bytes as that message has.
    Measure(state, CopyFloorNs(sent.size()), [&] { c.send(handler, name.c_str()); });
}

const bool kRegistered = [] {
    for (const RequestCase& c : Cases()) {
        // Each benchmark holds its own copy of the case.
        Register(std::string("Request/") + c.pName, [c](benchmark::State& state) { RunRequest(state, c); });
    }
    return true;
}();

} // namespace
} // namespace bench

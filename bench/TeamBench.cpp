// The status windows' 500 ms refresh, the recruit board's pages and withdrawals at growing page
// sizes, and a whole team life played over and over.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "team/WireLayout.h"

#include <cstring>
#include <numeric>

namespace bench {
namespace {

// A location answer of the host's action service, handed to the module as the service would.
class LocationAnswer final : public IAction {
public:
    void SetRole(int32_t role) { std::memcpy(m_aData + kLocationAnswerRoleOffset, &role, sizeof(role)); }
    uint16_t GetCode() override { return kLocationAction; }
    const void* GetData(int32_t* size) override {
        *size = sizeof(m_aData);
        return m_aData;
    }

private:
    uint8_t m_aData[kLocationAnswerSize] = {};
};

// The refresh copies what four members' records hold; the floor copies as much.
void BM_Tick(benchmark::State& state) {
    BenchTeam team;
    Measure(state, CopyFloorNs(4 * sizeof(TeamMemberInfo)), [&] { team.Harness().Host().Advance(500); });
}

void BM_BoardFirstPage(benchmark::State& state) {
    BenchTeam team;
    const std::vector<uint8_t> page =
        BenchTeam::RecruitPage(kRecruitFirstPage, static_cast<int32_t>(state.range(0)));
    Measure(state, CopyFloorNs(page.size()), [&] { team.Deliver(page); });
    state.SetComplexityN(state.range(0));
}

void BM_BoardPage(benchmark::State& state) {
    BenchTeam team;
    team.OpenBoard(10);
    const std::vector<uint8_t> page =
        BenchTeam::RecruitPage(kRecruitPage, static_cast<int32_t>(state.range(0)));
    Measure(state, CopyFloorNs(page.size()), [&] { team.Deliver(page); });
    state.SetComplexityN(state.range(0));
}

// Withdrawals of teams spread over the page, in a stride order; the page is filled again, untimed,
// once half its teams are gone, so that it holds between half and all of its teams.
void BM_BoardWithdraw(benchmark::State& state) {
    BenchTeam team;
    const auto teams = static_cast<int32_t>(state.range(0));
    constexpr int32_t kFirstTeam = 1000;
    const std::vector<uint8_t> page = BenchTeam::RecruitPage(kRecruitFirstPage, teams, kFirstTeam);
    team.Deliver(page);
    // A stride with no factor in common with the page size visits every team once.
    int32_t stride = teams / 2 + 1;
    while (std::gcd(stride, teams) != 1) {
        ++stride;
    }
    std::vector<uint8_t> withdraw = test::Bytes().U8(kRecruitWithdraw).Zeros(4).I32(0).Zeros(8).Data();
    int32_t next = 0;
    int32_t gone = 0;
    MeasurePrepared(
        state, CopyFloorNs(withdraw.size()),
        [&] {
            if (gone >= teams / 2) {
                team.Deliver(page);
                gone = 0;
            }
            next = (next + stride) % teams;
            const int32_t teamId = kFirstTeam + next;
            std::memcpy(withdraw.data() + offsetof(RecruitWithdrawMsg, nTeamId), &teamId, sizeof(teamId));
            ++gone;
        },
        [&] { team.Deliver(withdraw); });
    state.SetComplexityN(state.range(0));
}

// Every team of a page of N withdrawn, one message after another in a stride order, as one
// operation; the page comes again, untimed, before each. Linear in N: each withdrawal finds its
// line by the entry's slot, and the lines close up once, when the list is next used by index.
void BM_BoardWithdrawAll(benchmark::State& state) {
    BenchTeam team;
    const auto teams = static_cast<int32_t>(state.range(0));
    constexpr int32_t kFirstTeam = 1000;
    const std::vector<uint8_t> page = BenchTeam::RecruitPage(kRecruitFirstPage, teams, kFirstTeam);
    int32_t stride = teams / 2 + 1;
    while (std::gcd(stride, teams) != 1) {
        ++stride;
    }
    std::vector<std::vector<uint8_t>> withdrawals;
    for (int32_t i = 0, next = 0; i < teams; ++i) {
        next = (next + stride) % teams;
        std::vector<uint8_t> withdraw =
            test::Bytes().U8(kRecruitWithdraw).Zeros(4).I32(kFirstTeam + next).Zeros(8).Data();
        withdrawals.push_back(std::move(withdraw));
    }
    MeasurePrepared(
        state, CopyFloorNs(withdrawals.front().size()) * teams, [&] { team.Deliver(page); },
        [&] {
            for (const std::vector<uint8_t>& withdraw : withdrawals) {
                team.Deliver(withdraw);
            }
        },
        1);
    state.SetComplexityN(state.range(0));
}

// A member's location answer after N other roles have been answered: every role's entry is kept
// until the roster is cleared, and an answer walks the list from the front to the member's entry,
// which the N others stand before. O(N), as a list with no index is.
void BM_LocationAfterDistinctRoles(benchmark::State& state) {
    BenchTeam team;
    LocationAnswer location;
    const auto roles = static_cast<int32_t>(state.range(0));
    for (int32_t i = 0; i < roles; ++i) {
        location.SetRole(2000000 + i);
        team.Module().OnAction(&location);
    }
    location.SetRole(1002);
    Measure(state, CopyFloorNs(kLocationAnswerSize), [&] { team.Module().OnAction(&location); });
    state.SetComplexityN(state.range(0));
}

// Formed, joined, left, kicked, disbanded, with the teammates' locations answered in between.
void BM_TeamLifeCycle(benchmark::State& state) {
    BenchTeam team;
    team.Deliver(test::Bytes().U8(kTeamDisbanded).Zeros(4).Data());
    sandbox::World& world = team.Harness().World();
    const std::vector<std::vector<uint8_t>> life = {
        team.Harness().TeamInfoBody(502, kTeamInfoReasonFormed, 1, 1002, {1002, 1001, 1003, 1004}),
        test::Bytes().U8(kMemberJoined).Zeros(4).Member(world.MemberRecord(1005)).Data(),
        test::Bytes().U8(kLeft).Zeros(4).I32(1003).Data(),
        test::Bytes().U8(kKicked).Zeros(4).I32(1004).Data(),
        test::Bytes().U8(kTeamDisbanded).Zeros(4).Data(),
    };
    size_t bytes = 0;
    for (const std::vector<uint8_t>& body : life) {
        bytes += body.size();
    }
    LocationAnswer location;
    Measure(state, CopyFloorNs(bytes), [&] {
        for (const std::vector<uint8_t>& body : life) {
            team.Deliver(body);
            for (int32_t role : {1002, 1005}) {
                location.SetRole(role);
                team.Module().OnAction(&location);
            }
        }
    });
}

const bool kRegistered = [] {
    Register("Tick/FourStatusWindows", BM_Tick);
    RegisterRanged("Board/FirstPage", BM_BoardFirstPage)->RangeMultiplier(10)->Range(10, 1000)->Complexity();
    RegisterRanged("Board/Page", BM_BoardPage)->RangeMultiplier(10)->Range(10, 1000)->Complexity();
    RegisterRanged("Board/Withdraw", BM_BoardWithdraw)
        ->RangeMultiplier(10)
        ->Range(10, 1000)
        ->UseManualTime()
        ->Complexity();
    RegisterRanged("Board/WithdrawAll", BM_BoardWithdrawAll)
        ->RangeMultiplier(10)
        ->Range(10, 10000)
        ->UseManualTime()
        ->Complexity(benchmark::oN);
    RegisterRanged("Location/AfterDistinctRoles", BM_LocationAfterDistinctRoles)
        ->RangeMultiplier(10)
        ->Range(10, 100000)
        ->Complexity(benchmark::oN);
    Register("Team/LifeCycle", BM_TeamLifeCycle);
    return true;
}();

} // namespace
} // namespace bench

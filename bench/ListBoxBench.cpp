// The recruit board repainted while its teams are withdrawn from the top, one between paints: the
// list box draws the lines it shows, however many deleted lines lie before them not yet closed up.
// Untimed, the page of N teams comes and its top half is withdrawn; then one more team goes before
// each paint, and the page comes again when 20 are left. The floor fills the board.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/screen/Screen.h"
#include "team/WireLayout.h"
#include "toolkit/XWindow.h"

#include <cstring>

namespace bench {
namespace {

void BM_BoardPaintWhileWithdrawing(benchmark::State& state) {
    BenchTeam team;
    const auto teams = static_cast<int32_t>(state.range(0));
    constexpr int32_t kFirstTeam = 1000;
    const std::vector<uint8_t> page = BenchTeam::RecruitPage(kRecruitFirstPage, teams, kFirstTeam);
    team.Deliver(page);
    XWindow& board = team.Window("board");
    if (!board.IsVisible()) {
        state.SkipWithError("the board is not shown");
        return;
    }
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    CSurfaceCanvas canvas(surface);
    std::vector<uint8_t> withdraw = test::Bytes().U8(kRecruitWithdraw).Zeros(4).I32(0).Zeros(8).Data();
    const auto withdrawTop = [&](int32_t count) {
        const int32_t teamId = kFirstTeam + count;
        std::memcpy(withdraw.data() + offsetof(RecruitWithdrawMsg, nTeamId), &teamId, sizeof(teamId));
        team.Deliver(withdraw);
    };
    int32_t gone = teams;
    const WRect& rc = board.GetWindowRect();
    MeasurePrepared(
        state, FillFloorNs(rc.right - rc.left, rc.bottom - rc.top),
        [&] {
            if (gone >= teams - 20) {
                team.Deliver(page);
                for (gone = 0; gone < teams / 2; ++gone) {
                    withdrawTop(gone);
                }
            }
            withdrawTop(gone++);
        },
        [&] { board.OnPaint(&canvas); });
    state.SetComplexityN(state.range(0));
}

const bool kRegistered = [] {
    RegisterRanged("ListBox/BoardPaintWhileWithdrawing", BM_BoardPaintWhileWithdrawing)
        ->RangeMultiplier(10)
        ->Range(100, 10000)
        ->UseManualTime()
        ->Complexity();
    return true;
}();

} // namespace
} // namespace bench

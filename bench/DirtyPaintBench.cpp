// Frames painted as the play loop paints them, only what was invalidated, beside the full frame of
// the same screen: nothing changed, and one HP bar moved. Each row reports full_ns, a full paint of
// the screen measured in the same run, full_pct, its own time as a share of it, and frame_pct, its
// share of a 60 fps frame (16.7 ms): the frame budget of a changed and of an unchanged frame. The
// bar's row also reports bar_ns, the bar's own paint.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/screen/Screen.h"
#include "ui/status/CStatusWnd.h"

namespace bench {
namespace {

constexpr double kFrameNs = 1e9 / 60;

// The module's windows as a player has them on screen: four teammates, the menu of one, the
// recruit board with a page of ten teams and the conditions dialog.
bool ShowEveryWindow(benchmark::State& state, BenchTeam& team) {
    team.OpenBoard(10);
    team.OpenConditions();
    team.OpenMenu();
    for (const char* name : {"status0", "status1", "status2", "status3", "menu", "board", "conditions"}) {
        if (!team.Window(name).IsVisible()) {
            state.SkipWithError("not every module window is shown");
            return false;
        }
    }
    return true;
}

// Nanoseconds of one full paint of the screen, the background and every window.
double FullFrameNs(sandbox::Screen& screen, CSurface& surface) {
    constexpr int kRuns = 50;
    for (int i = 0; i < 3; ++i) {
        screen.Paint(surface);
    }
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        screen.Paint(surface);
    }
    return ElapsedNs(start, Clock::now()) / kRuns;
}

template <class Op>
void MeasureAgainstFull(benchmark::State& state, sandbox::Screen& screen, CSurface& surface, double floorNs,
                        Op&& op) {
    const double fullNs = FullFrameNs(screen, surface);
    screen.Desktop().TakeDirty(nullptr);
    const Clock::time_point start = Clock::now();
    Measure(state, floorNs, op);
    const double ns = ElapsedNs(start, Clock::now()) / static_cast<double>(state.iterations() + 3);
    state.counters["full_ns"] = benchmark::Counter(fullNs);
    state.counters["full_pct"] = benchmark::Counter(100 * ns / fullNs);
    state.counters["frame_pct"] = benchmark::Counter(100 * ns / kFrameNs);
}

void BM_DirtyUnchanged(benchmark::State& state) {
    BenchTeam team;
    if (!ShowEveryWindow(state, team)) {
        return;
    }
    sandbox::Screen& screen = team.Harness().Host().GetScreen();
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    MeasureAgainstFull(state, screen, surface, 0, [&] {
        if (screen.PaintDirty(surface)) {
            state.SkipWithError("an unchanged screen had something to paint");
        }
    });
}

void BM_DirtyOneBar(benchmark::State& state) {
    BenchTeam team;
    if (!ShowEveryWindow(state, team)) {
        return;
    }
    auto* status = dynamic_cast<CStatusWnd*>(&team.Window("status0"));
    XWindow* bar = status != nullptr ? team.Harness().Host().GetScreen().FindWindow("status0/1") : nullptr;
    if (bar == nullptr) {
        state.SkipWithError("no HP bar");
        return;
    }
    sandbox::Screen& screen = team.Harness().Host().GetScreen();
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    const WRect& rc = bar->GetWindowRect();
    // What the bar alone costs to paint, for the row's own share beside the bar's.
    CSurfaceCanvas canvas(surface);
    constexpr int kRuns = 200;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < kRuns; ++i) {
        bar->OnPaint(&canvas);
    }
    state.counters["bar_ns"] = benchmark::Counter(ElapsedNs(start, Clock::now()) / kRuns);
    int32_t pos = 0;
    MeasureAgainstFull(state, screen, surface, FillFloorNs(rc.right - rc.left, rc.bottom - rc.top), [&] {
        // Between a third and two thirds of the range, so that every step moves the fill.
        status->SetHPPos(pos++ % 2 == 0 ? 70 : 130);
        if (!screen.PaintDirty(surface)) {
            state.SkipWithError("the bar's move had nothing to paint");
        }
    });
    // Under the bar the frame's image is blended over the screen's background.
    ReportBlendFloor(state, BlendFloorNs(rc.right - rc.left, rc.bottom - rc.top));
}

const bool kRegistered = [] {
    Register("Paint/DirtyUnchanged", BM_DirtyUnchanged);
    Register("Paint/DirtyOneBar", BM_DirtyOneBar);
    return true;
}();

} // namespace
} // namespace bench

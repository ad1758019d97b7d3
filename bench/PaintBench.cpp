// Painting each module window into the host's 16-bit surface, and whole frames: every visible
// module window, then with the timers' share of a 60 fps frame. The floor fills the same area.

#include "BenchTeam.h"
#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/screen/Screen.h"
#include "toolkit/XWindow.h"

namespace bench {
namespace {

constexpr double kFrameNs = 1e9 / 60;

double FillFloorOf(const XWindow& window) {
    const WRect& rc = window.GetWindowRect();
    return FillFloorNs(rc.right - rc.left, rc.bottom - rc.top);
}

// The host's 800 x 600 16-bit surface and the canvas that paints into it.
struct PaintTarget {
    CSurface surface{sandbox::Screen::kWidth, sandbox::Screen::kHeight};
    CSurfaceCanvas canvas{surface};
};

bool AllVisible(BenchTeam& team) {
    for (const char* name : {"status0", "status1", "status2", "status3", "menu", "board", "conditions"}) {
        if (!team.Window(name).IsVisible()) {
            return false;
        }
    }
    return true;
}

// The module's windows as a player has them on screen: four teammates, the menu of one, the
// recruit board with a page of ten teams and the conditions dialog. False, with the benchmark
// skipped, when one of them is not shown.
bool ShowEveryWindow(benchmark::State& state, BenchTeam& team) {
    team.OpenBoard(10);
    team.OpenConditions();
    team.OpenMenu();
    if (!AllVisible(team)) {
        state.SkipWithError("not every module window is shown");
        return false;
    }
    return true;
}

double FillFloorOfVisible(GameDesktop& desktop) {
    double floor = 0;
    for (int32_t i = 0; i < desktop.GetChildCount(); ++i) {
        if (desktop.GetChild(i)->IsVisible()) {
            floor += FillFloorOf(*desktop.GetChild(i));
        }
    }
    return floor;
}

void PaintWindow(benchmark::State& state, BenchTeam& team, const char* name) {
    XWindow& window = team.Window(name);
    if (!window.IsVisible()) {
        state.SkipWithError("the window is not shown");
        return;
    }
    PaintTarget target;
    Measure(state, FillFloorOf(window), [&] { window.OnPaint(&target.canvas); });
}

void BM_PaintStatus(benchmark::State& state) {
    BenchTeam team;
    PaintWindow(state, team, "status0");
    // The frame's image is blended over all of the window.
    const WRect& rc = team.Window("status0").GetWindowRect();
    ReportBlendFloor(state, BlendFloorNs(rc.right - rc.left, rc.bottom - rc.top));
}

void BM_PaintMenu(benchmark::State& state) {
    BenchTeam team;
    team.OpenMenu();
    PaintWindow(state, team, "menu");
}

void BM_PaintConditions(benchmark::State& state) {
    BenchTeam team;
    team.OpenBoard(10);
    team.OpenConditions();
    PaintWindow(state, team, "conditions");
}

void BM_PaintBoard(benchmark::State& state) {
    BenchTeam team;
    team.OpenBoard(static_cast<int32_t>(state.range(0)));
    PaintWindow(state, team, "board");
    state.SetComplexityN(state.range(0));
}

void BM_PaintFrame(benchmark::State& state) {
    BenchTeam team;
    if (!ShowEveryWindow(state, team)) {
        return;
    }
    GameDesktop& desktop = team.Harness().Host().GetScreen().Desktop();
    PaintTarget target;
    Measure(state, FillFloorOfVisible(desktop), [&] { desktop.Paint(&target.canvas); });
}

// A frame's whole share of the module: the frame painted, then the clock moved on by a frame
// (16, 17, 17 ms in turn), which runs the status windows' 500 ms refresh and the board's
// once-a-second distance check whenever they fall due.
void BM_FrameBudget(benchmark::State& state) {
    BenchTeam team;
    if (!ShowEveryWindow(state, team)) {
        return;
    }
    GameDesktop& desktop = team.Harness().Host().GetScreen().Desktop();
    PaintTarget target;
    int frame = 0;
    auto step = [&] {
        desktop.Paint(&target.canvas);
        team.Harness().Host().Advance(frame++ % 3 == 0 ? 16 : 17);
    };
    // Warm, outside the figure: the glyphs are rendered once and kept.
    for (int i = 0; i < 3; ++i) {
        step();
    }
    const double floor = FillFloorOfVisible(desktop);
    const Clock::time_point start = Clock::now();
    Measure(state, floor, step, 0);
    const double ns = ElapsedNs(start, Clock::now()) / static_cast<double>(state.iterations());
    state.counters["frame_pct"] = benchmark::Counter(100 * ns / kFrameNs);
    if (!AllVisible(team)) {
        state.SkipWithError("a window closed while the clock ran");
    }
}

const bool kRegistered = [] {
    Register("Paint/Status", BM_PaintStatus);
    Register("Paint/Menu", BM_PaintMenu);
    Register("Paint/Conditions", BM_PaintConditions);
    RegisterRanged("Paint/Board", BM_PaintBoard)->RangeMultiplier(10)->Range(10, 1000)->Complexity();
    Register("Paint/Frame", BM_PaintFrame);
    Register("Frame/Budget", BM_FrameBudget);
    return true;
}();

} // namespace
} // namespace bench

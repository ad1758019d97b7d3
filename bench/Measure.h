#pragma once

#include "support/AllocationCounter.h"

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define TAVREL_BENCH_COLLECT() CALLGRIND_TOGGLE_COLLECT
#define TAVREL_BENCH_DUMP(label) CALLGRIND_DUMP_STATS_AT(label)
#else
#define TAVREL_BENCH_COLLECT()
#define TAVREL_BENCH_DUMP(label) ((void)(label))
#endif

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace bench {

// Floors, each measured once per size on first use and kept for the run: what the same bytes or
// pixels cost with nothing but a copy or a fill. Each is the better of the C library's copy and a
// plain loop of stores, both called through a pointer the compiler cannot see through, so that
// the code under test cannot beat a floor by being inlined where the floor is not.
// Nanoseconds to copy that many bytes.
double CopyFloorNs(size_t bytes);
// Nanoseconds to copy a width x height image into an 800 x 600 16-bit surface, row by row.
double CopyRowsFloorNs(int32_t width, int32_t height);
// Nanoseconds to fill a width x height area of an 800 x 600 16-bit surface with one colour, as a
// plain fill with no blending: every row stored, or the first stored and copied to the others.
double FillFloorNs(int32_t width, int32_t height);
// Nanoseconds to blend one colour at half alpha over a width x height area of an 800 x 600 16-bit
// surface with the canvas's own blend loop (CSurfaceCanvas::FillRect). A second floor for windows
// whose image is blended over what lies under it, which no fill stands for.
double BlendFloorNs(int32_t width, int32_t height);
// Adds blend_floor_ns and blend_ratio, the row's time over that floor, to a row Report filled.
void ReportBlendFloor(benchmark::State& state, double blendFloorNs);
// The work of a fill or copy floor in both of its ways, for rows that time the floor next to the
// operation, batch by batch, rather than once beforehand.
class FloorWork {
public:
    static FloorWork Fill(int32_t width, int32_t height);
    static FloorWork CopyRows(int32_t width, int32_t height);
    // The C library's way and the plain stores' way, once each call.
    void Library();
    void Stores();
    // The plain stores aligned to whole steps of the target, rows that follow each other with no
    // gap taken as one.
    void AlignedStores();
    // The plain stores count times in one loop, inlined with no call between: for the smallest
    // rectangles a call costs more than the work, and the code under test may inline its own.
    void Inlined(int64_t count);

private:
    FloorWork() = default;
    std::vector<uint16_t> m_Surface;
    std::vector<uint16_t> m_Image;
    int32_t m_nWidth = 0;
    int32_t m_nHeight = 0;
    bool m_bFill = false;
};

// What two clock readings with nothing between them measure, taken off every manually timed
// operation.
double ClockGapNs();

// Under callgrind (started with --collect-atstart=no) only the timed operations are counted: each
// benchmark's count is dumped as "NAME iterations=N" once its loop ends. The name is the one given
// to Register, with the range argument when there is one.
void DumpInstructionCount(benchmark::State& state);

// The counters every benchmark reports: heap allocations per operation, the floor and the ratio of
// the operation's time to the floor.
void Report(benchmark::State& state, double nsPerOp, size_t allocations, double floorNs);

using Clock = std::chrono::steady_clock;

inline double ElapsedNs(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double, std::nano>(to - from).count();
}

// The operation once per iteration, after a few untimed runs that warm caches and pools.
template <class Op> void Measure(benchmark::State& state, double floorNs, Op&& op, int warmups = 3) {
    for (int i = 0; i < warmups; ++i) {
        op();
    }
    const test::AllocationScope allocations;
    const Clock::time_point start = Clock::now();
    TAVREL_BENCH_COLLECT();
    for (auto _ : state) {
        op();
    }
    TAVREL_BENCH_COLLECT();
    const Clock::time_point end = Clock::now();
    const size_t allocated = allocations.Count();
    DumpInstructionCount(state);
    const auto iterations = static_cast<double>(state.iterations());
    Report(state, ElapsedNs(start, end) / iterations, allocated, floorNs);
}

// For operations that change the state they need (a kick needs the member back): prepare runs
// untimed before each operation, and only the operation is timed and counted. The benchmark must
// be registered with UseManualTime().
template <class Prepare, class Op>
void MeasurePrepared(benchmark::State& state, double floorNs, Prepare&& prepare, Op&& op, int warmups = 3) {
    for (int i = 0; i < warmups; ++i) {
        prepare();
        op();
    }
    const double clockNs = ClockGapNs();
    size_t allocations = 0;
    double totalNs = 0;
    for (auto _ : state) {
        prepare();
        const test::AllocationScope scope;
        const Clock::time_point start = Clock::now();
        TAVREL_BENCH_COLLECT();
        op();
        TAVREL_BENCH_COLLECT();
        const Clock::time_point end = Clock::now();
        allocations += scope.Count();
        const double ns = ElapsedNs(start, end) - clockNs;
        const double net = ns > 0 ? ns : 0;
        totalNs += net;
        state.SetIterationTime(net * 1e-9);
    }
    DumpInstructionCount(state);
    Report(state, totalNs / static_cast<double>(state.iterations()), allocations, floorNs);
}

} // namespace bench

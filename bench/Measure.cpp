#include "Measure.h"

#include "Register.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace bench {

namespace {

constexpr int kBatches = 7;
constexpr double kBatchNs = 2e6;

// The best of a few batches of the step, in nanoseconds per step: the floor of a noisy machine.
template <class Step> double BestNsPerStep(Step&& step) {
    // Size the batch so that it takes about kBatchNs.
    int64_t count = 1;
    for (;;) {
        const Clock::time_point start = Clock::now();
        for (int64_t i = 0; i < count; ++i) {
            step();
        }
        if (ElapsedNs(start, Clock::now()) >= kBatchNs / 4 || count >= (int64_t{1} << 30)) {
            break;
        }
        count *= 2;
    }
    count *= 4;
    double best = std::numeric_limits<double>::max();
    for (int batch = 0; batch < kBatches; ++batch) {
        const Clock::time_point start = Clock::now();
        for (int64_t i = 0; i < count; ++i) {
            step();
        }
        best = std::min(best, ElapsedNs(start, Clock::now()) / static_cast<double>(count));
    }
    return best;
}

} // namespace

double CopyFloorNs(size_t bytes) {
    static std::map<size_t, double> floors;
    if (const auto it = floors.find(bytes); it != floors.end()) {
        return it->second;
    }
    std::vector<unsigned char> source(bytes + 1, 0x5A);
    std::vector<unsigned char> target(bytes + 1, 0);
    unsigned char* to = target.data();
    const unsigned char* from = source.data();
    const double ns = BestNsPerStep([&] {
        benchmark::DoNotOptimize(to);
        benchmark::DoNotOptimize(from);
        std::memcpy(to, from, bytes);
        benchmark::ClobberMemory();
    });
    floors.emplace(bytes, ns);
    return ns;
}

double FillFloorNs(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, double> floors;
    const auto key = std::make_pair(width, height);
    if (const auto it = floors.find(key); it != floors.end()) {
        return it->second;
    }
    constexpr int32_t kSurfaceWidth = 800;
    constexpr int32_t kSurfaceHeight = 600;
    const int32_t w = std::clamp(width, 0, kSurfaceWidth);
    const int32_t h = std::clamp(height, 0, kSurfaceHeight);
    std::vector<uint16_t> surface(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    uint16_t* pixels = surface.data();
    uint16_t colour = 0x1234;
    const double ns = BestNsPerStep([&] {
        benchmark::DoNotOptimize(pixels);
        benchmark::DoNotOptimize(colour);
        // The quickest plain fill: one row, then copies of it.
        std::fill_n(pixels, w, colour);
        for (int32_t y = 1; y < h; ++y) {
            std::memcpy(pixels + static_cast<ptrdiff_t>(y) * kSurfaceWidth, pixels,
                        static_cast<size_t>(w) * 2);
        }
        benchmark::ClobberMemory();
    });
    floors.emplace(key, ns);
    return ns;
}

double ClockGapNs() {
    static const double ns = [] {
        constexpr int kReadings = 100000;
        double best = std::numeric_limits<double>::max();
        for (int batch = 0; batch < kBatches; ++batch) {
            double sum = 0;
            for (int i = 0; i < kReadings; ++i) {
                const Clock::time_point a = Clock::now();
                const Clock::time_point b = Clock::now();
                sum += ElapsedNs(a, b);
            }
            best = std::min(best, sum / kReadings);
        }
        return best;
    }();
    return ns;
}

void DumpInstructionCount(benchmark::State& state) {
    const std::string label = CurrentName() + " iterations=" + std::to_string(state.iterations());
    TAVREL_BENCH_DUMP(label.c_str());
}

void Report(benchmark::State& state, double nsPerOp, size_t allocations, double floorNs) {
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["floor_ns"] = benchmark::Counter(floorNs);
    state.counters["ratio"] = benchmark::Counter(floorNs > 0 ? nsPerOp / floorNs : 0);
}

} // namespace bench

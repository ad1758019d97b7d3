#include "Measure.h"

#include "Register.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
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

// The two ways to move pixels that the code under test is held to, each a whole rectangle's work
// kept out of inlining and called through a volatile pointer, so that no call site gets a copy
// specialised for it: the C library's copy row by row, and a plain loop of the widest stores the
// processor has (32 bytes with AVX2, as the canvas uses, else 16), unrolled four times. Each floor
// is the better of the two.
using Lanes16 = uint16_t __attribute__((vector_size(16), aligned(1)));
using Lanes32 = uint16_t __attribute__((vector_size(32), aligned(1)));

// Fewer pixels than a step: one store of 8, 4 or 2 bytes when the row is that wide, else two that
// overlap, or one pixel.
template <class Pixel> inline void StoreFew(uint16_t* to, size_t count, Pixel&& pixel) {
    const auto both = [&](auto word, size_t pixels) {
        using Word = decltype(word);
        Word first = 0;
        for (size_t i = 0; i < pixels; ++i) {
            first |= static_cast<Word>(static_cast<Word>(pixel(i)) << (16 * i));
        }
        std::memcpy(to, &first, sizeof(Word));
        if (count == pixels) {
            return;
        }
        Word last = 0;
        for (size_t i = 0; i < pixels; ++i) {
            last |= static_cast<Word>(static_cast<Word>(pixel(count - pixels + i)) << (16 * i));
        }
        std::memcpy(to + count - pixels, &last, sizeof(Word));
    };
    if (count >= 4) {
        both(uint64_t{0}, 4);
    } else if (count >= 2) {
        both(uint32_t{0}, 2);
    } else if (count == 1) {
        to[0] = pixel(0);
    }
}

// Rows of at least a step end in one step that overlaps the one before; shorter rows go pixel by
// pixel.
template <class Lanes> inline void StoreRow(uint16_t* to, const uint16_t* from, size_t count) {
    constexpr size_t kLanes = sizeof(Lanes) / 2;
    if (count < kLanes) {
        StoreFew(to, count, [&](size_t i) { return from[i]; });
        return;
    }
    size_t i = 0;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        const Lanes a = *reinterpret_cast<const Lanes*>(from + i);
        const Lanes b = *reinterpret_cast<const Lanes*>(from + i + kLanes);
        const Lanes c = *reinterpret_cast<const Lanes*>(from + i + 2 * kLanes);
        const Lanes d = *reinterpret_cast<const Lanes*>(from + i + 3 * kLanes);
        *reinterpret_cast<Lanes*>(to + i) = a;
        *reinterpret_cast<Lanes*>(to + i + kLanes) = b;
        *reinterpret_cast<Lanes*>(to + i + 2 * kLanes) = c;
        *reinterpret_cast<Lanes*>(to + i + 3 * kLanes) = d;
    }
    for (; i + kLanes < count; i += kLanes) {
        *reinterpret_cast<Lanes*>(to + i) = *reinterpret_cast<const Lanes*>(from + i);
    }
    *reinterpret_cast<Lanes*>(to + count - kLanes) = *reinterpret_cast<const Lanes*>(from + count - kLanes);
}

template <class Lanes> inline void FillRowWith(uint16_t* to, size_t count, uint16_t colour) {
    constexpr size_t kLanes = sizeof(Lanes) / 2;
    if (count < kLanes) {
        // A plain loop, which the compiler turns into the fewest stores for a short row.
        for (size_t i = 0; i < count; ++i) {
            to[i] = colour;
        }
        return;
    }
    Lanes value = {};
    value += colour;
    size_t i = 0;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        *reinterpret_cast<Lanes*>(to + i) = value;
        *reinterpret_cast<Lanes*>(to + i + kLanes) = value;
        *reinterpret_cast<Lanes*>(to + i + 2 * kLanes) = value;
        *reinterpret_cast<Lanes*>(to + i + 3 * kLanes) = value;
    }
    for (; i + kLanes < count; i += kLanes) {
        *reinterpret_cast<Lanes*>(to + i) = value;
    }
    *reinterpret_cast<Lanes*>(to + count - kLanes) = value;
}

struct Rect {
    uint16_t* target;
    ptrdiff_t pitch;
    const uint16_t* source;
    ptrdiff_t sourcePitch;
    int32_t width;
    int32_t height;
    uint16_t colour;
};

// Rows that follow each other with no gap, in the target and the source, are one long row: the
// cheapest way to store them, which the code under test may take too.
Rect Joined(Rect r) {
    if (r.width == r.pitch && r.height > 1 && (r.source == nullptr || r.sourcePitch == r.width) &&
        int64_t{r.width} * r.height <= std::numeric_limits<int32_t>::max()) {
        r.width *= r.height;
        r.height = 1;
    }
    return r;
}

// A column a pixel wide is a store a row.
template <class Pixel> inline void ColumnOf(const Rect& r, Pixel&& pixel) {
    for (ptrdiff_t y = 0; y < r.height; ++y) {
        r.target[y * r.pitch] = pixel(y);
    }
}

__attribute__((noinline)) void LibraryCopyRows(const Rect& r) {
    for (int32_t y = 0; y < r.height; ++y) {
        std::memcpy(r.target + y * r.pitch, r.source + y * r.sourcePitch, static_cast<size_t>(r.width) * 2);
    }
}

__attribute__((noinline)) void StoreCopyRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        StoreRow<Lanes16>(r.target + y * r.pitch, r.source + y * r.sourcePitch, static_cast<size_t>(r.width));
    }
}

__attribute__((noinline, target("avx2"))) void WideStoreCopyRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        StoreRow<Lanes32>(r.target + y * r.pitch, r.source + y * r.sourcePitch, static_cast<size_t>(r.width));
    }
}

// The first row stored, then copied to the others by the C library.
__attribute__((noinline)) void LibraryFillRows(const Rect& r) {
    if (r.height <= 0) {
        return;
    }
    FillRowWith<Lanes16>(r.target, static_cast<size_t>(r.width), r.colour);
    for (int32_t y = 1; y < r.height; ++y) {
        std::memcpy(r.target + y * r.pitch, r.target, static_cast<size_t>(r.width) * 2);
    }
}

__attribute__((noinline)) void StoreFillRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t) { return r.colour; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        FillRowWith<Lanes16>(r.target + y * r.pitch, static_cast<size_t>(r.width), r.colour);
    }
}

__attribute__((noinline, target("avx2"))) void WideStoreFillRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t) { return r.colour; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        FillRowWith<Lanes32>(r.target + y * r.pitch, static_cast<size_t>(r.width), r.colour);
    }
}

template <class Lanes> inline void InlinedRows(const Rect& r, bool fill, int64_t count) {
    for (int64_t i = 0; i < count; ++i) {
        benchmark::DoNotOptimize(r.target);
        if (r.width == 1) {
            if (fill) {
                ColumnOf(r, [&](ptrdiff_t) { return r.colour; });
            } else {
                ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
            }
        } else {
            for (int32_t y = 0; y < r.height; ++y) {
                if (fill) {
                    FillRowWith<Lanes>(r.target + y * r.pitch, static_cast<size_t>(r.width), r.colour);
                } else {
                    StoreRow<Lanes>(r.target + y * r.pitch, r.source + y * r.sourcePitch,
                                    static_cast<size_t>(r.width));
                }
            }
        }
        benchmark::ClobberMemory();
    }
}

__attribute__((noinline)) void InlinedNarrow(const Rect& r, bool fill, int64_t count) {
    InlinedRows<Lanes16>(r, fill, count);
}

__attribute__((noinline, target("avx2"))) void InlinedWide(const Rect& r, bool fill, int64_t count) {
    InlinedRows<Lanes32>(r, fill, count);
}

using RowsFunction = void (*)(const Rect&);
RowsFunction volatile g_LibraryCopyRows = LibraryCopyRows;
RowsFunction volatile g_StoreCopyRows = __builtin_cpu_supports("avx2") ? WideStoreCopyRows : StoreCopyRows;
RowsFunction volatile g_LibraryFillRows = LibraryFillRows;
RowsFunction volatile g_StoreFillRows = __builtin_cpu_supports("avx2") ? WideStoreFillRows : StoreFillRows;

constexpr int32_t kSurfaceWidth = 800;
constexpr int32_t kSurfaceHeight = 600;

double BestOf(Rect rect, std::initializer_list<RowsFunction> ways) {
    double best = std::numeric_limits<double>::max();
    for (const RowsFunction way : ways) {
        for (const Rect form : {rect, Joined(rect)}) {
            best = std::min(best, BestNsPerStep([&] {
                                benchmark::DoNotOptimize(form.target);
                                benchmark::DoNotOptimize(form.source);
                                way(form);
                                benchmark::ClobberMemory();
                            }));
        }
    }
    return best;
}

} // namespace

double CopyFloorNs(size_t bytes) {
    static std::map<size_t, double> floors;
    if (const auto it = floors.find(bytes); it != floors.end()) {
        return it->second;
    }
    // One row of that many bytes (an odd byte rounded up to a whole pixel).
    const size_t pixels = (bytes + 1) / 2;
    std::vector<uint16_t> source(pixels + 1, 0x5A5A);
    std::vector<uint16_t> target(pixels + 1, 0);
    const double ns = BestOf(Rect{target.data(), 0, source.data(), 0, static_cast<int32_t>(pixels), 1, 0},
                             {g_LibraryCopyRows, g_StoreCopyRows});
    floors.emplace(bytes, ns);
    return ns;
}

double CopyRowsFloorNs(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, double> floors;
    const auto key = std::make_pair(width, height);
    if (const auto it = floors.find(key); it != floors.end()) {
        return it->second;
    }
    const int32_t w = std::clamp(width, 0, kSurfaceWidth);
    const int32_t h = std::clamp(height, 0, kSurfaceHeight);
    std::vector<uint16_t> surface(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    std::vector<uint16_t> image(static_cast<size_t>(w) * static_cast<size_t>(h) + 1, 0x5A5A);
    const double ns = BestOf(Rect{surface.data(), kSurfaceWidth, image.data(), w, w, h, 0},
                             {g_LibraryCopyRows, g_StoreCopyRows});
    floors.emplace(key, ns);
    return ns;
}

double FillFloorNs(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, double> floors;
    const auto key = std::make_pair(width, height);
    if (const auto it = floors.find(key); it != floors.end()) {
        return it->second;
    }
    const int32_t w = std::clamp(width, 0, kSurfaceWidth);
    const int32_t h = std::clamp(height, 0, kSurfaceHeight);
    std::vector<uint16_t> surface(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    const double ns = BestOf(Rect{surface.data(), kSurfaceWidth, nullptr, 0, w, h, 0x1234},
                             {g_LibraryFillRows, g_StoreFillRows});
    floors.emplace(key, ns);
    return ns;
}

FloorWork FloorWork::Fill(int32_t width, int32_t height) {
    FloorWork work;
    work.m_nWidth = std::clamp(width, 0, kSurfaceWidth);
    work.m_nHeight = std::clamp(height, 0, kSurfaceHeight);
    work.m_Surface.assign(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    work.m_bFill = true;
    return work;
}

FloorWork FloorWork::CopyRows(int32_t width, int32_t height) {
    FloorWork work = Fill(width, height);
    work.m_bFill = false;
    work.m_Image.assign(static_cast<size_t>(work.m_nWidth) * static_cast<size_t>(work.m_nHeight) + 1, 0x5A5A);
    return work;
}

void FloorWork::Library() {
    const Rect rect = Joined(Rect{m_Surface.data(), kSurfaceWidth, m_bFill ? nullptr : m_Image.data(),
                                  m_nWidth, m_nWidth, m_nHeight, 0x1234});
    benchmark::DoNotOptimize(rect.target);
    (m_bFill ? g_LibraryFillRows : g_LibraryCopyRows)(rect);
    benchmark::ClobberMemory();
}

void FloorWork::Stores() {
    const Rect rect{m_Surface.data(), kSurfaceWidth, m_bFill ? nullptr : m_Image.data(), m_nWidth, m_nWidth,
                    m_nHeight,        0x1234};
    benchmark::DoNotOptimize(rect.target);
    (m_bFill ? g_StoreFillRows : g_StoreCopyRows)(rect);
    benchmark::ClobberMemory();
}

void FloorWork::Inlined(int64_t count) {
    const Rect rect{m_Surface.data(), kSurfaceWidth, m_bFill ? nullptr : m_Image.data(), m_nWidth, m_nWidth,
                    m_nHeight,        0x1234};
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    (wide ? InlinedWide : InlinedNarrow)(rect, m_bFill, count);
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

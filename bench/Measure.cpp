/*
 * Measures how fast plain code can copy, fill or blend a given number of pixels on this machine,
 * so that a benchmark can state its own time as a multiple of that floor. Several row loops stand
 * behind function pointers; BestOf times each of them on buffers that start on a cache line, and
 * the floor functions keep the result per size, so a size is measured once per process. FloorWork
 * runs the same loops one step at a time for a caller that does its own timing. Report turns a
 * time and its floor into counters, and ReportBlendFloor works from those counters, so it has to
 * come after.
 */
#include "Measure.h"

#include "Register.h"

#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace bench {

namespace {

constexpr int kBatches = 7;
// The time aimed at for one batch: 2 ms, long enough that the two clock readings around it hardly
// count.
constexpr double kBatchNs = 2e6;

// The best of a few batches of the step, in nanoseconds per step: the floor of a noisy machine.
template <class Step> double BestNsPerStep(Step&& step) {
    // Size the batch so that it takes about kBatchNs.
    int64_t count = 1;
    // Doubles the count until a batch lasts a quarter of the target, then multiplies by four. A
    // step of 10 ns stops at 65536 steps (about 0.66 ms) and is measured in batches of 262144,
    // about 2.6 ms. The cap of 2^30 ends the search for a step that takes next to no time.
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
    // The smallest batch average is kept, not the mean, because interruptions by other work only
    // add time.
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
// The same lanes where the address is a whole step.
using AlignedLanes16 = uint16_t __attribute__((vector_size(16)));
using AlignedLanes32 = uint16_t __attribute__((vector_size(32)));

// Fewer pixels than a step: one store of 16, 8, 4 or 2 bytes when the row is that wide, else two
// that overlap, or one pixel; a copy moves whole words.
inline void CopyFew(uint16_t* to, const uint16_t* from, size_t count) {
    // Only the type of the argument matters, as it sets the size of the load and store. Both ends
    // are read before either is written. Five pixels with an eight-byte word move pixels 0 to 3
    // and then 1 to 4; with exactly four, both stores hit the same place.
    const auto both = [&](auto word) {
        constexpr size_t kPixels = sizeof(word) / 2;
        std::memcpy(&word, from, sizeof(word));
        auto last = word;
        std::memcpy(&last, from + count - kPixels, sizeof(last));
        std::memcpy(to, &word, sizeof(word));
        std::memcpy(to + count - kPixels, &last, sizeof(last));
    };
    // Each branch makes sure that the row is at least one word wide, which keeps count - kPixels
    // from wrapping below zero. A count of zero matches no branch and writes nothing.
    if (count >= 8) {
        both(Lanes16{});
    } else if (count >= 4) {
        both(uint64_t{0});
    } else if (count >= 2) {
        both(uint32_t{0});
    } else if (count == 1) {
        to[0] = from[0];
    }
}

inline void FillFew(uint16_t* to, size_t count, uint16_t colour) {
    const auto both = [&](auto word) {
        constexpr size_t kPixels = sizeof(word) / 2;
        // The word is put together from an array of pixels, which works alike for the vector type
        // and for the integers.
        uint16_t pixels[kPixels];
        for (uint16_t& pixel : pixels) {
            pixel = colour;
        }
        std::memcpy(&word, pixels, sizeof(word));
        std::memcpy(to, &word, sizeof(word));
        std::memcpy(to + count - kPixels, &word, sizeof(word));
    };
    if (count >= 8) {
        both(Lanes16{});
    } else if (count >= 4) {
        both(uint64_t{0});
    } else if (count >= 2) {
        both(uint32_t{0});
    } else if (count == 1) {
        to[0] = colour;
    }
}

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
    // The last store of the function starts at count - kLanes, which would wrap for a shorter row.
    if (count < kLanes) {
        CopyFew(to, from, count);
        return;
    }
    size_t i = 0;
    // Fifty pixels in steps of 8 take one unrolled round (0 to 31), two single steps (32 to 47)
    // and the closing store over 42 to 49. In steps of 16 the unrolled loop is skipped, three
    // single steps reach 47 and the closing store covers 34 to 49.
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
    // Strictly less, so that a last full step is left to the closing store and not written twice.
    // After an unrolled loop that took the whole row, the closing store repeats its last step,
    // which changes nothing.
    for (; i + kLanes < count; i += kLanes) {
        *reinterpret_cast<Lanes*>(to + i) = *reinterpret_cast<const Lanes*>(from + i);
    }
    *reinterpret_cast<Lanes*>(to + count - kLanes) = *reinterpret_cast<const Lanes*>(from + count - kLanes);
}

template <class Lanes> inline void FillRowWith(uint16_t* to, size_t count, uint16_t colour) {
    constexpr size_t kLanes = sizeof(Lanes) / 2;
    if (count < kLanes) {
        FillFew(to, count, colour);
        return;
    }
    Lanes value = {};
    // Adding a scalar to a vector of zeros puts the colour in each lane.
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

// The same with every store but the first and the last aligned to a whole step of the target: a
// row that starts between steps otherwise splits a store in two cache lines at every other step.
// Written out rather than sharing its steps with the loops above: the compiler lays the shared
// form out worse, and a floor must be the fastest plain loop (a 50 x 6 fill took 11 ns, not 7).
template <class Lanes> inline void StoreRowAligned(uint16_t* to, const uint16_t* from, size_t count) {
    constexpr size_t kLanes = sizeof(Lanes) / 2;
    // Below two steps, the unaligned first and last stores would cover the row with little or
    // nothing left to align, so the plain loop takes it.
    if (count < 2 * kLanes) {
        StoreRow<Lanes>(to, from, count);
        return;
    }
    *reinterpret_cast<Lanes*>(to) = *reinterpret_cast<const Lanes*>(from);
    // The index of the first pixel past the start that lies on a step boundary. With 32-byte steps
    // and a target 10 bytes past a boundary it is (32 - 10) / 2 = 11; pixels 11 to 15 are then
    // written twice. A target already on a boundary gives 16, just behind the first store. The
    // result is whole because pixels lie at even addresses.
    size_t i = (sizeof(Lanes) - (reinterpret_cast<uintptr_t>(to) & (sizeof(Lanes) - 1))) / 2;
    using Aligned = std::conditional_t<sizeof(Lanes) == 16, AlignedLanes16, AlignedLanes32>;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        // Only the target is brought to a boundary. The source may be offset differently, so its
        // loads keep the unaligned type.
        const Lanes a = *reinterpret_cast<const Lanes*>(from + i);
        const Lanes b = *reinterpret_cast<const Lanes*>(from + i + kLanes);
        const Lanes c = *reinterpret_cast<const Lanes*>(from + i + 2 * kLanes);
        const Lanes d = *reinterpret_cast<const Lanes*>(from + i + 3 * kLanes);
        *reinterpret_cast<Aligned*>(to + i) = a;
        *reinterpret_cast<Aligned*>(to + i + kLanes) = b;
        *reinterpret_cast<Aligned*>(to + i + 2 * kLanes) = c;
        *reinterpret_cast<Aligned*>(to + i + 3 * kLanes) = d;
    }
    for (; i + kLanes < count; i += kLanes) {
        *reinterpret_cast<Aligned*>(to + i) = *reinterpret_cast<const Lanes*>(from + i);
    }
    *reinterpret_cast<Lanes*>(to + count - kLanes) = *reinterpret_cast<const Lanes*>(from + count - kLanes);
}

template <class Lanes> inline void FillRowAligned(uint16_t* to, size_t count, uint16_t colour) {
    constexpr size_t kLanes = sizeof(Lanes) / 2;
    // The same limit as in the copy: from two steps on, the aligned start found below is at most
    // one step in and still inside the row.
    if (count < 2 * kLanes) {
        FillRowWith<Lanes>(to, count, colour);
        return;
    }
    Lanes value = {};
    value += colour;
    using Aligned = std::conditional_t<sizeof(Lanes) == 16, AlignedLanes16, AlignedLanes32>;
    *reinterpret_cast<Lanes*>(to) = value;
    size_t i = (sizeof(Lanes) - (reinterpret_cast<uintptr_t>(to) & (sizeof(Lanes) - 1))) / 2;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        *reinterpret_cast<Aligned*>(to + i) = value;
        *reinterpret_cast<Aligned*>(to + i + kLanes) = value;
        *reinterpret_cast<Aligned*>(to + i + 2 * kLanes) = value;
        *reinterpret_cast<Aligned*>(to + i + 3 * kLanes) = value;
    }
    for (; i + kLanes < count; i += kLanes) {
        *reinterpret_cast<Aligned*>(to + i) = value;
    }
    *reinterpret_cast<Lanes*>(to + count - kLanes) = value;
}

// One job for the row functions. Pitches count pixels, not bytes. A fill has a null source and
// reads colour; a copy reads source and leaves colour alone. The memory belongs to the caller and
// has to outlive the call.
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
    // An 800 x 6 fill on a surface with a pitch of 800 becomes one row of 4800 pixels, while a 50
    // x 6 one keeps its six rows because of the gaps between them. A copy joins only if its source
    // has no gaps either. The product is taken in 64 bits and has to fit the 32-bit width.
    if (r.width == r.pitch && r.height > 1 && (r.source == nullptr || r.sourcePitch == r.width) &&
        int64_t{r.width} * r.height <= std::numeric_limits<int32_t>::max()) {
        r.width *= r.height;
        r.height = 1;
    }
    return r;
}

// A column a pixel wide is a store a row.
template <class Pixel> inline void ColumnOf(const Rect& r, Pixel&& pixel) {
    // Skips the choice of a store by width that the row loops would make again for each single
    // pixel.
    for (ptrdiff_t y = 0; y < r.height; ++y) {
        r.target[y * r.pitch] = pixel(y);
    }
}

__attribute__((noinline)) void LibraryCopyRows(const Rect& r) {
    for (int32_t y = 0; y < r.height; ++y) {
        // The length is in bytes, two per pixel. Source and target must not overlap, which holds
        // here because they come from separate buffers.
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

// The attribute lets this one function use AVX2 while the rest of the binary still runs on
// processors without it. It may therefore be called only where the processor reports AVX2, which
// the pointers below check.
__attribute__((noinline, target("avx2"))) void WideStoreCopyRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        StoreRow<Lanes32>(r.target + y * r.pitch, r.source + y * r.sourcePitch, static_cast<size_t>(r.width));
    }
}

__attribute__((noinline)) void AlignedStoreCopyRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        StoreRowAligned<Lanes16>(r.target + y * r.pitch, r.source + y * r.sourcePitch,
                                 static_cast<size_t>(r.width));
    }
}

__attribute__((noinline, target("avx2"))) void WideAlignedStoreCopyRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t y) { return r.source[y * r.sourcePitch]; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        StoreRowAligned<Lanes32>(r.target + y * r.pitch, r.source + y * r.sourcePitch,
                                 static_cast<size_t>(r.width));
    }
}

__attribute__((noinline)) void AlignedStoreFillRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t) { return r.colour; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        FillRowAligned<Lanes16>(r.target + y * r.pitch, static_cast<size_t>(r.width), r.colour);
    }
}

__attribute__((noinline, target("avx2"))) void WideAlignedStoreFillRows(const Rect& r) {
    if (r.width == 1) {
        ColumnOf(r, [&](ptrdiff_t) { return r.colour; });
        return;
    }
    for (int32_t y = 0; y < r.height; ++y) {
        FillRowAligned<Lanes32>(r.target + y * r.pitch, static_cast<size_t>(r.width), r.colour);
    }
}

// The first row stored, then copied to the others by the C library.
__attribute__((noinline)) void LibraryFillRows(const Rect& r) {
    // The first row is written before the loop, so a height of zero has to be turned away here;
    // the other row functions get that from their loop condition.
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

// The repeat loop lies inside the function, so that one call is shared by count rectangles and the
// price of the call drops out of the figure. The barriers at the start and end of each round keep
// the compiler from merging repeated rounds that write the same pixels.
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

// The narrow and the wide form are separate functions because the AVX2 attribute belongs to a
// function; the row template is inlined into each and takes on its instruction set.
__attribute__((noinline)) void InlinedNarrow(const Rect& r, bool fill, int64_t count) {
    InlinedRows<Lanes16>(r, fill, count);
}

__attribute__((noinline, target("avx2"))) void InlinedWide(const Rect& r, bool fill, int64_t count) {
    InlinedRows<Lanes32>(r, fill, count);
}

// A rectangle a few pixels wide with its width known to the compiler: each row one store of a
// constant size (or two that overlap), the surface's address, pitch and word held in registers.
// The code under test has a path of its own for such pieces, which the loops above, deciding each
// row's stores by its width, came in behind.
template <int32_t Width>
__attribute__((noinline)) void InlinedFixedWidth(const Rect& r, bool fill, int64_t count) {
    // The fields are copied into locals because memcpy may write to any object as far as the
    // compiler knows, and it might otherwise have to read them from r again after each row.
    uint16_t* const target = r.target;
    const uint16_t* const source = r.source;
    const ptrdiff_t pitch = r.pitch;
    const ptrdiff_t sourcePitch = r.sourcePitch;
    const int32_t height = r.height;
    uint16_t pixels[Width];
    for (uint16_t& pixel : pixels) {
        pixel = r.colour;
    }
    for (int64_t i = 0; i < count; ++i) {
        benchmark::DoNotOptimize(target);
        // Decided once per rectangle and not per row, so that the inner loops hold nothing but the
        // copy of a constant size.
        if (fill) {
            for (int32_t y = 0; y < height; ++y) {
                std::memcpy(target + y * pitch, pixels, sizeof(pixels));
            }
        } else {
            for (int32_t y = 0; y < height; ++y) {
                std::memcpy(target + y * pitch, source + y * sourcePitch, sizeof(pixels));
            }
        }
        benchmark::ClobberMemory();
    }
}

using FixedWidthFunction = void (*)(const Rect&, bool, int64_t);
// Indexed by the width itself, from 1 to 8. Entry 0 is null and must not be called, so a caller
// has to check for a width above zero as well as for the upper end.
constexpr FixedWidthFunction kFixedWidths[] = {
    nullptr,
    InlinedFixedWidth<1>,
    InlinedFixedWidth<2>,
    InlinedFixedWidth<3>,
    InlinedFixedWidth<4>,
    InlinedFixedWidth<5>,
    InlinedFixedWidth<6>,
    InlinedFixedWidth<7>,
    InlinedFixedWidth<8>,
};

using RowsFunction = void (*)(const Rect&);
RowsFunction volatile g_LibraryCopyRows = LibraryCopyRows;
// Chosen once at start-up. Without the check, the wide version would stop on an illegal
// instruction on a processor that lacks AVX2.
RowsFunction volatile g_StoreCopyRows = __builtin_cpu_supports("avx2") ? WideStoreCopyRows : StoreCopyRows;
RowsFunction volatile g_LibraryFillRows = LibraryFillRows;
RowsFunction volatile g_StoreFillRows = __builtin_cpu_supports("avx2") ? WideStoreFillRows : StoreFillRows;
RowsFunction volatile g_AlignedStoreCopyRows =
    __builtin_cpu_supports("avx2") ? WideAlignedStoreCopyRows : AlignedStoreCopyRows;
RowsFunction volatile g_AlignedStoreFillRows =
    __builtin_cpu_supports("avx2") ? WideAlignedStoreFillRows : AlignedStoreFillRows;

// The size of the target surface, in pixels. Rectangles are clamped to it before they are
// measured, so no row function writes past the buffer.
constexpr int32_t kSurfaceWidth = 800;
constexpr int32_t kSurfaceHeight = 600;
// Surfaces and images start on a cache line, as the canvas's do.
constexpr size_t kLinePixels = 32;

std::vector<uint16_t> LinedPixels(size_t count, uint16_t value) {
    // The 32 spare pixels are one cache line of 64 bytes, which leaves room to move the start up
    // to the next line and still have count pixels behind it.
    return std::vector<uint16_t>(count + kLinePixels, value);
}

uint16_t* OnLine(std::vector<uint16_t>& pixels) {
    void* at = pixels.data();
    size_t room = pixels.size() * sizeof(uint16_t);
    // Moves the address up to the next multiple of 64 bytes. The result points into the vector and
    // is good only while that buffer lives. An empty vector has no room and would give null, so
    // this is meant for vectors made by LinedPixels.
    return static_cast<uint16_t*>(std::align(2 * kLinePixels, sizeof(uint16_t), at, room));
}

double BestOf(Rect rect, std::initializer_list<RowsFunction> ways) {
    double best = std::numeric_limits<double>::max();
    for (const RowsFunction way : ways) {
        // Each way is tried on the rectangle as it stands and in joined form. Where the rows
        // cannot be joined, the two are equal and the same work is simply timed twice.
        for (const Rect form : {rect, Joined(rect)}) {
            best = std::min(best, BestNsPerStep([&] {
                                // Makes the compiler treat both addresses as used, while the
                                // clobber after the call makes it treat the pixels as read.
                                // Without them, stores that nobody looks at could be dropped.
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
    std::vector<uint16_t> source = LinedPixels(pixels + 1, 0x5A5A);
    std::vector<uint16_t> target = LinedPixels(pixels + 1, 0);
    // With a single row the pitches are never stepped over, so zero will do for both.
    const double ns = BestOf(Rect{OnLine(target), 0, OnLine(source), 0, static_cast<int32_t>(pixels), 1, 0},
                             {g_LibraryCopyRows, g_StoreCopyRows, g_AlignedStoreCopyRows});
    floors.emplace(bytes, ns);
    return ns;
}

double CopyRowsFloorNs(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, double> floors;
    // The key is the size asked for, before clamping. A size beyond the surface gets an entry of
    // its own, though its measurement is that of the clamped one.
    const auto key = std::make_pair(width, height);
    if (const auto it = floors.find(key); it != floors.end()) {
        return it->second;
    }
    // A request for 1000 x 700 is measured as 800 x 600, and a negative side as zero.
    const int32_t w = std::clamp(width, 0, kSurfaceWidth);
    const int32_t h = std::clamp(height, 0, kSurfaceHeight);
    std::vector<uint16_t> surface = LinedPixels(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    std::vector<uint16_t> image = LinedPixels(static_cast<size_t>(w) * static_cast<size_t>(h) + 1, 0x5A5A);
    // The image is packed, its pitch being its width, while the surface keeps its pitch of 800.
    // The rows can therefore be joined only at the full width.
    const double ns = BestOf(Rect{OnLine(surface), kSurfaceWidth, OnLine(image), w, w, h, 0},
                             {g_LibraryCopyRows, g_StoreCopyRows, g_AlignedStoreCopyRows});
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
    std::vector<uint16_t> surface = LinedPixels(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    // The null source marks a fill and lets Joined ignore the source pitch.
    const double ns = BestOf(Rect{OnLine(surface), kSurfaceWidth, nullptr, 0, w, h, 0x1234},
                             {g_LibraryFillRows, g_StoreFillRows, g_AlignedStoreFillRows});
    floors.emplace(key, ns);
    return ns;
}

double BlendFloorNs(int32_t width, int32_t height) {
    static std::map<std::pair<int32_t, int32_t>, double> floors;
    const auto key = std::make_pair(width, height);
    if (const auto it = floors.find(key); it != floors.end()) {
        return it->second;
    }
    CSurface surface(kSurfaceWidth, kSurfaceHeight);
    CSurfaceCanvas canvas(surface);
    const WRect area{0, 0, std::clamp(width, 0, kSurfaceWidth), std::clamp(height, 0, kSurfaceHeight)};
    // Unlike the copy and fill floors, this one times the canvas's own FillRect, so it moves along
    // with any change to that function.
    const double ns = BestNsPerStep([&] {
        canvas.FillRect(area, 0x7BEF, 0, 128);
        benchmark::ClobberMemory();
    });
    floors.emplace(key, ns);
    return ns;
}

void ReportBlendFloor(benchmark::State& state, double blendFloorNs) {
    // Gets the time per operation back from what Report stored: a ratio of 2 over a floor of 50 ns
    // is 100 ns, and against a blend floor of 80 ns that gives 1.25. Both counters have to be set
    // already, with a floor above zero.
    const double ns = state.counters["ratio"].value * state.counters["floor_ns"].value;
    state.counters["blend_floor_ns"] = benchmark::Counter(blendFloorNs);
    state.counters["blend_ratio"] = benchmark::Counter(blendFloorNs > 0 ? ns / blendFloorNs : 0);
}

FloorWork FloorWork::Fill(int32_t width, int32_t height) {
    FloorWork work;
    work.m_nWidth = std::clamp(width, 0, kSurfaceWidth);
    work.m_nHeight = std::clamp(height, 0, kSurfaceHeight);
    work.m_Surface = LinedPixels(static_cast<size_t>(kSurfaceWidth) * kSurfaceHeight, 0);
    work.m_bFill = true;
    return work;
}

FloorWork FloorWork::CopyRows(int32_t width, int32_t height) {
    // Fill supplies the clamped size and the surface; what remains is to switch the kind of work
    // and add a packed image of that clamped size.
    FloorWork work = Fill(width, height);
    work.m_bFill = false;
    work.m_Image =
        LinedPixels(static_cast<size_t>(work.m_nWidth) * static_cast<size_t>(work.m_nHeight) + 1, 0x5A5A);
    return work;
}

void FloorWork::Library() {
    // The address is worked out anew on each call because it depends on where the vector's buffer
    // lies. m_Image stays empty for a fill, so OnLine is not asked for it then.
    const Rect rect = Joined(Rect{OnLine(m_Surface), kSurfaceWidth, m_bFill ? nullptr : OnLine(m_Image),
                                  m_nWidth, m_nWidth, m_nHeight, 0x1234});
    benchmark::DoNotOptimize(rect.target);
    (m_bFill ? g_LibraryFillRows : g_LibraryCopyRows)(rect);
    benchmark::ClobberMemory();
}

void FloorWork::Stores() {
    // The rows are stored one by one here, even at full width, whereas Library and AlignedStores
    // join them first.
    const Rect rect{OnLine(m_Surface), kSurfaceWidth, m_bFill ? nullptr : OnLine(m_Image), m_nWidth, m_nWidth,
                    m_nHeight,         0x1234};
    benchmark::DoNotOptimize(rect.target);
    (m_bFill ? g_StoreFillRows : g_StoreCopyRows)(rect);
    benchmark::ClobberMemory();
}

void FloorWork::AlignedStores() {
    const Rect rect = Joined(Rect{OnLine(m_Surface), kSurfaceWidth, m_bFill ? nullptr : OnLine(m_Image),
                                  m_nWidth, m_nWidth, m_nHeight, 0x1234});
    benchmark::DoNotOptimize(rect.target);
    (m_bFill ? g_AlignedStoreFillRows : g_AlignedStoreCopyRows)(rect);
    benchmark::ClobberMemory();
}

void FloorWork::Inlined(int64_t count) {
    const Rect rect{OnLine(m_Surface), kSurfaceWidth, m_bFill ? nullptr : OnLine(m_Image), m_nWidth, m_nWidth,
                    m_nHeight,         0x1234};
    // Widths 1 to 8 go to the function made for them. Zero is kept out because its entry is null;
    // like widths from 9 up, it goes to the general loops, which write nothing for it.
    if (m_nWidth > 0 && m_nWidth < static_cast<int32_t>(std::size(kFixedWidths))) {
        kFixedWidths[m_nWidth](rect, m_bFill, count);
        return;
    }
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    (wide ? InlinedWide : InlinedNarrow)(rect, m_bFill, count);
}

double ClockGapNs() {
    static const double ns = [] {
        constexpr int kReadings = 100000;
        double best = std::numeric_limits<double>::max();
        // One gap can be shorter than the clock's tick, so 100000 pairs of readings are averaged,
        // and the lowest of seven such averages is kept. The static runs this once, and later
        // calls return the stored figure.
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
    // Kept in a named string so that the pointer passed on the next line stays valid while the
    // macro uses it.
    const std::string label = CurrentName() + " iterations=" + std::to_string(state.iterations());
    TAVREL_BENCH_DUMP(label.c_str());
}

void Report(benchmark::State& state, double nsPerOp, size_t allocations, double floorNs) {
    // The allocations come in as a total over the whole run and are divided by its iterations: 30
    // over 10 iterations are reported as 3.
    state.counters["allocs"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["floor_ns"] = benchmark::Counter(floorNs);
    // A time of 120 ns over a floor of 40 ns gives 3. A floor of zero means that there is nothing
    // to compare with, and the ratio is set to 0 in place of a division by zero.
    state.counters["ratio"] = benchmark::Counter(floorNs > 0 ? nsPerOp / floorNs : 0);
}

} // namespace bench

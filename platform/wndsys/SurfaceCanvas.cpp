#include "platform/wndsys/SurfaceCanvas.h"

#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/TTFont.h"
#include "toolkit/IBitmap.h"
#include "toolkit/ITTFont.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <typeinfo>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#endif

namespace {

// Mixes source over target by alpha (0..255), channel by channel in their 5-6-5 precision. Exact
// for every alpha: 0 gives the target and 255 the source. Written without branches, so that the
// loops over rows below can work on many pixels a step.
inline WPixel Mix(uint16_t target, uint16_t source, uint16_t alpha) {
    // Every sum below stays under 2^14, so 16-bit lanes hold it, and (x + 1 + (x >> 8)) >> 8 is
    // x / 255 for all of them.
    const auto rest = static_cast<uint16_t>(255 - alpha);
    const auto channel = [&](unsigned shift, unsigned mask) {
        const auto sum =
            static_cast<uint16_t>(((static_cast<unsigned>(source) >> shift) & mask) * alpha +
                                  ((static_cast<unsigned>(target) >> shift) & mask) * rest + 127);
        return static_cast<uint16_t>(((sum + 1 + (sum >> 8)) >> 8) << shift);
    };
    return static_cast<WPixel>(channel(11, 0x1F) | channel(5, 0x3F) | channel(0, 0x1F));
}

#if defined(__SSE2__)

// Mix for eight pixels at once, in 16-bit lanes: the same arithmetic, so the same pixels.
// A channel's bits moved down; the top channel needs no mask and the bottom one no shift.
template <int Shift, int Mask> inline __m128i Field(__m128i pixels) {
    if constexpr (Shift == 11) {
        return _mm_srli_epi16(pixels, Shift);
    } else if constexpr (Shift == 0) {
        return _mm_and_si128(pixels, _mm_set1_epi16(Mask));
    } else {
        return _mm_and_si128(_mm_srli_epi16(pixels, Shift), _mm_set1_epi16(Mask));
    }
}

template <int Shift, int Mask>
__m128i MixChannel(__m128i target, __m128i source, __m128i alpha, __m128i rest) {
    const __m128i s = Field<Shift, Mask>(source);
    const __m128i t = Field<Shift, Mask>(target);
    const __m128i sum = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(s, alpha), _mm_mullo_epi16(t, rest)),
                                      _mm_set1_epi16(127));
    // x / 255 is (x * 0x8081) >> 23 for every 16-bit x: the same quotient in two steps.
    const __m128i quotient =
        _mm_srli_epi16(_mm_mulhi_epu16(sum, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
    if constexpr (Shift == 0) {
        return quotient;
    } else {
        return _mm_slli_epi16(quotient, Shift);
    }
}

__m128i Mix8(__m128i target, __m128i source, __m128i alpha) {
    const __m128i rest = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_or_si128(_mm_or_si128(MixChannel<11, 0x1F>(target, source, alpha, rest),
                                     MixChannel<5, 0x3F>(target, source, alpha, rest)),
                        MixChannel<0, 0x1F>(target, source, alpha, rest));
}

#endif

// What a row of pixels is mixed with: an image's pixels or one colour, at the alpha of each pixel
// or one alpha for all; a masked image leaves its mask-colour pixels out.
struct RowSource {
    const uint16_t* pPixels; // null: colour
    WPixel colour;
    const uint8_t* pAlpha; // null: alpha
    unsigned alpha;
    bool masked;

    uint16_t PixelAt(size_t i) const { return pPixels != nullptr ? pPixels[i] : colour; }
    unsigned AlphaAt(size_t i) const { return pAlpha != nullptr ? pAlpha[i] : alpha; }
};

#if defined(__SSE2__)
// Eight pixels of the row from i on, the pixels and alphas of the source given as loaded lanes.
inline __m128i MixLanes(__m128i target, __m128i source, __m128i alpha, bool masked) {
    const __m128i mixed = Mix8(target, source, alpha);
    if (!masked) {
        return mixed;
    }
    const __m128i keep = _mm_cmpeq_epi16(source, _mm_set1_epi16(static_cast<short>(kMaskColor)));
    return _mm_or_si128(_mm_and_si128(keep, target), _mm_andnot_si128(keep, mixed));
}
#endif

#if defined(__SSE2__) && defined(__GNUC__)
#define TAVREL_CANVAS_AVX2 1

// The same mix in sixteen lanes, for processors that have them; chosen once at run time.
template <int Shift, int Mask> __attribute__((target("avx2"))) inline __m256i Field16(__m256i pixels) {
    if constexpr (Shift == 11) {
        return _mm256_srli_epi16(pixels, Shift);
    } else if constexpr (Shift == 0) {
        return _mm256_and_si256(pixels, _mm256_set1_epi16(Mask));
    } else {
        return _mm256_and_si256(_mm256_srli_epi16(pixels, Shift), _mm256_set1_epi16(Mask));
    }
}

template <int Shift, int Mask>
__attribute__((target("avx2"))) inline __m256i MixChannel16(__m256i target, __m256i source, __m256i alpha,
                                                            __m256i rest) {
    const __m256i s = Field16<Shift, Mask>(source);
    const __m256i t = Field16<Shift, Mask>(target);
    const __m256i sum = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s, alpha), _mm256_mullo_epi16(t, rest)), _mm256_set1_epi16(127));
    const __m256i quotient =
        _mm256_srli_epi16(_mm256_mulhi_epu16(sum, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
    if constexpr (Shift == 0) {
        return quotient;
    } else {
        return _mm256_slli_epi16(quotient, Shift);
    }
}

// Sixteen pixels from target on, mixed. What the source is made of is a template's, so that a
// row's steps carry no test of it.
template <bool Pixels, bool Alphas, bool Masked>
__attribute__((target("avx2"))) inline __m256i MixedStepWide(const WPixel* target, const RowSource& from,
                                                             size_t i) {
    const __m256i t = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(target + i));
    const __m256i s = Pixels ? _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from.pPixels + i))
                             : _mm256_set1_epi16(static_cast<short>(from.colour));
    const __m256i a =
        Alphas ? _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(from.pAlpha + i)))
               : _mm256_set1_epi16(static_cast<short>(from.alpha));
    const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
    __m256i mixed = _mm256_or_si256(
        _mm256_or_si256(MixChannel16<11, 0x1F>(t, s, a, rest), MixChannel16<5, 0x3F>(t, s, a, rest)),
        MixChannel16<0, 0x1F>(t, s, a, rest));
    if constexpr (Masked) {
        const __m256i leave = _mm256_cmpeq_epi16(s, _mm256_set1_epi16(static_cast<short>(kMaskColor)));
        mixed = _mm256_or_si256(_mm256_and_si256(leave, t), _mm256_andnot_si256(leave, mixed));
    }
    return mixed;
}

// Mixes a row of at least sixteen pixels whole. The last step ends at the row's end, overlapping
// the one before: it is mixed first, from the pixels as they were, and stored last, so that its
// overlap holds what the step before it wrote there, and no load waits on a store it half overlaps.
template <bool Pixels, bool Alphas, bool Masked>
__attribute__((target("avx2"))) void MixRowWideOf(WPixel* target, const RowSource& from, size_t count) {
    constexpr size_t kLanes = 16;
    const size_t last = count - kLanes;
    const __m256i tail = MixedStepWide<Pixels, Alphas, Masked>(target, from, last);
    for (size_t i = 0; i < last; i += kLanes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + i),
                            MixedStepWide<Pixels, Alphas, Masked>(target, from, i));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + last), tail);
}

template <bool Pixels, bool Alphas>
__attribute__((target("avx2"))) void MixRowWideMasked(WPixel* target, const RowSource& from, size_t count) {
    from.masked ? MixRowWideOf<Pixels, Alphas, true>(target, from, count)
                : MixRowWideOf<Pixels, Alphas, false>(target, from, count);
}

__attribute__((target("avx2"))) void MixRowWide(WPixel* target, const RowSource& from, size_t count) {
    if (from.pPixels != nullptr) {
        from.pAlpha != nullptr ? MixRowWideMasked<true, true>(target, from, count)
                               : MixRowWideMasked<true, false>(target, from, count);
    } else {
        from.pAlpha != nullptr ? MixRowWideMasked<false, true>(target, from, count)
                               : MixRowWideMasked<false, false>(target, from, count);
    }
}

// One colour through coverage over whole sixteens of a row, skipping the steps with none: a
// text's mask is clear between strokes and glyphs.
// A black source (the shadow) is a template of its own, so that its products of zero fold away.
template <bool Black>
__attribute__((target("avx2"))) void MixCoverageWide(WPixel* target, WPixel color, const uint8_t* coverage,
                                                     size_t count) {
    constexpr size_t kLanes = 16;
    const __m256i s = Black ? _mm256_setzero_si256() : _mm256_set1_epi16(static_cast<short>(color));
    for (size_t i = 0; i < count; i += kLanes) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + i));
        if (_mm_testz_si128(bytes, bytes) != 0) {
            continue;
        }
        __m256i* at = reinterpret_cast<__m256i*>(target + i);
        const __m256i t = _mm256_loadu_si256(at);
        const __m256i a = _mm256_cvtepu8_epi16(bytes);
        const __m256i rest = _mm256_sub_epi16(_mm256_set1_epi16(255), a);
        _mm256_storeu_si256(at, _mm256_or_si256(_mm256_or_si256(MixChannel16<11, 0x1F>(t, s, a, rest),
                                                                MixChannel16<5, 0x3F>(t, s, a, rest)),
                                                MixChannel16<0, 0x1F>(t, s, a, rest)));
    }
}

bool HasWideLanes() {
    static const bool has = __builtin_cpu_supports("avx2") != 0;
    return has;
}
#endif

// Rows this short (a status bar's pieces, a border's corner) are mixed pixel by pixel.
constexpr size_t kFewPixels = 4;

inline void MixFew(WPixel* target, const RowSource& from, size_t first, size_t count) {
    for (size_t k = 0; k < count; ++k) {
        const uint16_t s = from.PixelAt(first + k);
        if (!(from.masked && s == kMaskColor)) {
            target[k] = Mix(target[k], s, static_cast<uint16_t>(from.AlphaAt(first + k)));
        }
    }
}

void MixRow(WPixel* target, const RowSource& from, size_t count) {
#if defined(__SSE2__)
    constexpr size_t kLanes = 8;
    const __m128i zero = _mm_setzero_si128();
    const __m128i colour = _mm_set1_epi16(static_cast<short>(from.colour));
    const __m128i alpha = _mm_set1_epi16(static_cast<short>(from.alpha));
    size_t i = 0;
#if defined(TAVREL_CANVAS_AVX2)
    if (count >= 16 && HasWideLanes()) {
        MixRowWide(target, from, count);
        return;
    }
#endif
    const auto step = [&](size_t at) {
        const __m128i s = from.pPixels != nullptr
                              ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(from.pPixels + at))
                              : colour;
        const __m128i a =
            from.pAlpha != nullptr
                ? _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(from.pAlpha + at)), zero)
                : alpha;
        return MixLanes(_mm_loadu_si128(reinterpret_cast<const __m128i*>(target + at)), s, a, from.masked);
    };
    // A row of eight or more ends in one step that overlaps the one before, mixed first from the
    // pixels as they were and stored last, as the wide lanes do.
    if (count >= kLanes) {
        const size_t last = count - kLanes;
        const __m128i tail = step(last);
        for (; i < last; i += kLanes) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i), step(i));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + last), tail);
        return;
    }
    // Fewer go through the lanes too, copied out and back: rows of text are short, so the rest is
    // much of each row. Lanes past the row mix at alpha 0 and are not copied back.
    const size_t left = count;
    // Four pixels take half the lanes, loaded and stored as 8 bytes; fewer cost less one by one,
    // with the same arithmetic, than copied out and back.
    if (left < kFewPixels) {
        MixFew(target + i, from, i, left);
        return;
    }
    if (left == kFewPixels) {
        __m128i* at = reinterpret_cast<__m128i*>(target + i);
        const __m128i s = from.pPixels != nullptr
                              ? _mm_loadl_epi64(reinterpret_cast<const __m128i*>(from.pPixels + i))
                              : colour;
        __m128i a = alpha;
        if (from.pAlpha != nullptr) {
            int32_t bytes = 0;
            std::memcpy(&bytes, from.pAlpha + i, sizeof(bytes));
            a = _mm_unpacklo_epi8(_mm_cvtsi32_si128(bytes), zero);
        }
        _mm_storel_epi64(at, MixLanes(_mm_loadl_epi64(at), s, a, from.masked));
        return;
    }
    alignas(16) uint16_t targets[kLanes] = {};
    alignas(16) uint16_t sources[kLanes] = {};
    alignas(16) uint16_t alphas[kLanes] = {};
    std::memcpy(targets, target + i, left * sizeof(uint16_t));
    for (size_t k = 0; k < left; ++k) {
        sources[k] = from.PixelAt(i + k);
        alphas[k] = static_cast<uint16_t>(from.AlphaAt(i + k));
    }
    const __m128i mixed = MixLanes(_mm_load_si128(reinterpret_cast<const __m128i*>(targets)),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(sources)),
                                   _mm_load_si128(reinterpret_cast<const __m128i*>(alphas)), from.masked);
    _mm_store_si128(reinterpret_cast<__m128i*>(targets), mixed);
    std::memcpy(target + i, targets, left * sizeof(uint16_t));
#else
    for (size_t i = 0; i < count; ++i) {
        const uint16_t s = from.PixelAt(i);
        if (!(from.masked && s == kMaskColor)) {
            target[i] = Mix(target[i], s, static_cast<uint16_t>(from.AlphaAt(i)));
        }
    }
#endif
}

// Writes one colour over a row. Whole steps of eight, the last one overlapping the one before, so
// that a row of eight or more takes no pixel-by-pixel tail; a row is too short to pay for a call.
#if defined(TAVREL_CANVAS_AVX2)
__attribute__((target("avx2"))) void FillRowWide(WPixel* row, size_t count, WPixel color) {
    constexpr size_t kLanes = 16;
    const __m256i lanes = _mm256_set1_epi16(static_cast<short>(color));
    size_t i = 0;
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + kLanes), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 2 * kLanes), lanes);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i + 3 * kLanes), lanes);
    }
    for (; i + kLanes < count; i += kLanes) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + i), lanes);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + count - kLanes), lanes);
}
#endif

inline void FillRow(WPixel* row, size_t count, WPixel color) {
#if defined(__SSE2__)
    constexpr size_t kLanes = 8;
#if defined(TAVREL_CANVAS_AVX2)
    if (count >= 2 * kLanes && HasWideLanes()) {
        FillRowWide(row, count, color);
        return;
    }
#endif
    if (count >= kLanes) {
        const __m128i lanes = _mm_set1_epi16(static_cast<short>(color));
        for (size_t i = 0; i + kLanes < count; i += kLanes) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(row + i), lanes);
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + count - kLanes), lanes);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i) {
        row[i] = color;
    }
}

WRect Intersect(const WRect& a, const WRect& b) {
    return WRect{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
                 std::min(a.bottom, b.bottom)};
}

bool IsEmpty(const WRect& rect) {
    return rect.left >= rect.right || rect.top >= rect.bottom;
}

// Where a glyph or a laid-out text lands, its offset added to the pen position wide. What lies past
// the int32 range lies outside every surface and clip.
WRect GlyphRect(int32_t penX, int32_t x, int32_t penY, int32_t y, int32_t width, int32_t height) {
    const int64_t left = int64_t{penX} + x;
    const int64_t top = int64_t{penY} + y;
    return ClampedRect(left, top, left + width, top + height);
}

// Blends glyph coverage in one colour into the surface, within a clip rectangle.
class TextSink final : public IGlyphSink {
public:
    // Glyphs up to this many pixels (a 12-pixel face's are about 200) are mixed in one run.
    static constexpr size_t kGatherPixels = 1024;

    TextSink(CSurface& surface, const WRect& clip, int32_t x, int32_t y, WPixel color)
        : m_Surface(surface), m_Clip(clip), m_nX(x), m_nY(y), m_Color(color) {}

    void OnGlyph(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* coverage,
                 int32_t pitch) override {
        const WRect area = Intersect(m_Clip, GlyphRect(m_nX, x, m_nY, y, width, height));
        if (IsEmpty(area) || coverage == nullptr) {
            return;
        }
        // A glyph that reaches the clip lies near it, so its corner fits an int32.
        const auto left = static_cast<int32_t>(int64_t{m_nX} + x);
        const auto top = static_cast<int32_t>(int64_t{m_nY} + y);
        WPixel* pixels = m_Surface.GetPixels();
        const int32_t surfaceWidth = m_Surface.GetWidth();
        const auto columns = static_cast<size_t>(area.right - area.left);
        const auto rows = static_cast<size_t>(area.bottom - area.top);
        const uint8_t* first = coverage + static_cast<ptrdiff_t>(area.top - top) * pitch + (area.left - left);
        // A glyph's rows are short: gathered into one run they are mixed in whole lanes, with one
        // partial step per glyph instead of one per row.
        if (columns * rows <= kGatherPixels) {
            WPixel gathered[kGatherPixels];
            uint8_t alphas[kGatherPixels];
            // An unclipped glyph's coverage is one run already.
            const bool whole = static_cast<size_t>(pitch) == columns;
            for (size_t r = 0; r < rows; ++r) {
                std::memcpy(gathered + r * columns,
                            pixels + (area.top + static_cast<ptrdiff_t>(r)) * surfaceWidth + area.left,
                            columns * sizeof(WPixel));
                if (!whole) {
                    std::memcpy(alphas + r * columns, first + static_cast<ptrdiff_t>(r) * pitch, columns);
                }
            }
            MixRow(gathered, RowSource{nullptr, m_Color, whole ? first : alphas, 0, false}, columns * rows);
            for (size_t r = 0; r < rows; ++r) {
                std::memcpy(pixels + (area.top + static_cast<ptrdiff_t>(r)) * surfaceWidth + area.left,
                            gathered + r * columns, columns * sizeof(WPixel));
            }
            return;
        }
        for (size_t r = 0; r < rows; ++r) {
            MixRow(pixels + (area.top + static_cast<ptrdiff_t>(r)) * surfaceWidth + area.left,
                   RowSource{nullptr, m_Color, first + static_cast<ptrdiff_t>(r) * pitch, 0, false}, columns);
        }
    }

private:
    CSurface& m_Surface;
    WRect m_Clip;
    int32_t m_nX;
    int32_t m_nY;
    WPixel m_Color;
};

// Blends a laid-out text's mask in one colour, within a clip rectangle. Unless the clip cuts the
// right side, rows are blended in whole steps: the mask's padding is clear, and clear coverage
// leaves the pixels as they were.
void DrawRun(CSurface& surface, const CTextRunCache::Run& run, int32_t x, int32_t y, WPixel color,
             const WRect& clip) {
    const WRect area = Intersect(clip, GlyphRect(x, run.left, y, run.top, run.width, run.height));
    if (IsEmpty(area)) {
        return;
    }
    const auto left = static_cast<int32_t>(int64_t{x} + run.left);
    const auto top = static_cast<int32_t>(int64_t{y} + run.top);
    const ptrdiff_t pitch = surface.GetWidth();
    const auto columns = static_cast<size_t>(area.right - area.left);
    constexpr size_t step = CTextRunCache::kRowStep;
    size_t count = columns;
    [[maybe_unused]] bool whole = false; // read by the wide path alone
    WPixel* row = surface.GetPixels() + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
    WPixel* const end = row + static_cast<ptrdiff_t>(area.bottom - area.top) * pitch;
    const WPixel* const last = surface.GetPixels() + pitch * surface.GetHeight();
    if (area.right == int64_t{left} + run.width &&
        (end - pitch) + (columns + step - 1) / step * step <= last) {
        count = (columns + step - 1) / step * step;
        whole = true;
    }
    const uint8_t* coverage =
        run.mask + static_cast<ptrdiff_t>(area.top - top) * run.pitch + (area.left - left);
#if defined(TAVREL_CANVAS_AVX2)
    if (whole && HasWideLanes()) {
        for (; row != end; row += pitch, coverage += run.pitch) {
            if (color == 0) {
                MixCoverageWide<true>(row, color, coverage, count);
            } else {
                MixCoverageWide<false>(row, color, coverage, count);
            }
        }
        return;
    }
#endif
    for (; row != end; row += pitch, coverage += run.pitch) {
        MixRow(row, RowSource{nullptr, color, coverage, 0, false}, count);
    }
}

#if defined(TAVREL_CANVAS_AVX2)
__attribute__((target("avx2"))) void CopyRowWide(WPixel* target, const uint16_t* source, size_t count) {
    constexpr size_t kLanes = 16;
    // The first step unaligned, then stores aligned to whole steps of the target.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source)));
    size_t i = (32 - (reinterpret_cast<uintptr_t>(target) & 31)) / sizeof(WPixel);
    for (; i + 4 * kLanes <= count; i += 4 * kLanes) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + kLanes));
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 2 * kLanes));
        const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 3 * kLanes));
        _mm256_store_si256(reinterpret_cast<__m256i*>(target + i), a);
        _mm256_store_si256(reinterpret_cast<__m256i*>(target + i + kLanes), b);
        _mm256_store_si256(reinterpret_cast<__m256i*>(target + i + 2 * kLanes), c);
        _mm256_store_si256(reinterpret_cast<__m256i*>(target + i + 3 * kLanes), d);
    }
    for (; i + kLanes < count; i += kLanes) {
        _mm256_store_si256(reinterpret_cast<__m256i*>(target + i),
                           _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i)));
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(target + count - kLanes),
                        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + count - kLanes)));
}
#endif

#if defined(TAVREL_CANVAS_AVX2)
// An image's rows that are copies each, in one call.
__attribute__((target("avx2"))) void CopyRowsWide(WPixel* target, ptrdiff_t pitch, const uint16_t* source,
                                                  ptrdiff_t sourcePitch, size_t count, int32_t rows) {
    for (int32_t y = 0; y < rows; ++y, target += pitch, source += sourcePitch) {
        CopyRowWide(target, source, count);
    }
}
#endif

// Copies an opaque run in whole steps, the last overlapping the one before, which costs less than
// a call to the C library for the rows of a window's images: up to 32 pixels inline in 16-byte
// steps, longer ones 32 bytes a step; very long rows go to the library.
inline void CopyRow(WPixel* target, const uint16_t* source, size_t count) {
    if (count <= kFewPixels) {
        for (size_t i = 0; i < count; ++i) {
            target[i] = source[i];
        }
        return;
    }
#if defined(__SSE2__)
    constexpr size_t kLanes = 8;
#if defined(TAVREL_CANVAS_AVX2)
    if (count > 4 * kLanes && count <= 2048 && HasWideLanes()) {
        CopyRowWide(target, source, count);
        return;
    }
#endif
    if (count >= kLanes && count <= 4 * kLanes) {
        for (size_t i = 0; i + kLanes < count; i += kLanes) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(target + i),
                             _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + count - kLanes),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + count - kLanes)));
        return;
    }
#endif
    std::memcpy(target, source, count * sizeof(WPixel));
}

// Paints count pixels of an image row whose first lies at column begin of the top image's spans:
// clear runs are skipped, opaque ones copied, the rest blended.
void DrawSpans(WPixel* target, const uint16_t* pixels, const uint8_t* alpha, const CBitmap::Span* span,
               const CBitmap::Span* last, int32_t begin, int32_t count, bool masked) {
    const int32_t end = begin + count;
    while (span != last && span->end <= begin) {
        ++span;
    }
    for (; span != last && span->begin < end; ++span) {
        const bool leftOut = masked && span->maskColor;
        if (span->kind == CBitmap::Span::kClear || (leftOut && span->kind == CBitmap::Span::kOpaque)) {
            continue;
        }
        const int32_t from = std::max<int32_t>(span->begin, begin) - begin;
        const auto length = static_cast<size_t>(std::min<int32_t>(span->end, end) - begin - from);
        if (span->kind == CBitmap::Span::kOpaque) {
            CopyRow(target + from, pixels + from, length);
        } else {
            MixRow(target + from, RowSource{pixels + from, 0, alpha + from, 0, leftOut}, length);
        }
    }
}

} // namespace

CSurfaceCanvas::CSurfaceCanvas(CSurface& surface)
    : m_Surface(surface), m_rcClip{0, 0, surface.GetWidth(), surface.GetHeight()} {}

CSurfaceCanvas::~CSurfaceCanvas() = default;

void CSurfaceCanvas::FillRect(const WRect& rect, WPixel color, int32_t, int32_t alpha) {
    const WRect area = Intersect(rect, m_rcClip);
    const auto amount = static_cast<unsigned>(std::clamp(alpha, 0, 255));
    if (IsEmpty(area) || amount == 0) {
        return;
    }
    WPixel* pixels = m_Surface.GetPixels();
    const ptrdiff_t pitch = m_Surface.GetWidth();
    const auto width = static_cast<size_t>(area.right - area.left);
    WPixel* row = pixels + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
    WPixel* const end = pixels + static_cast<ptrdiff_t>(area.bottom) * pitch + area.left;
    if (amount == 255) {
        // A border's side is a pixel a row.
        if (width == 1) {
            for (; row != end; row += pitch) {
                *row = color;
            }
            return;
        }
        for (; row != end; row += pitch) {
            FillRow(row, width, color);
        }
        return;
    }
    const RowSource source{nullptr, color, nullptr, amount, false};
    for (; row != end; row += pitch) {
        MixRow(row, source, width);
    }
}

void CSurfaceCanvas::DrawText(ITTFont* font, const char* text, int32_t x, int32_t y, WPixel color,
                              const WRect* clip, int32_t flags) {
    if (font == nullptr || text == nullptr) {
        return;
    }
    WRect area = m_rcClip;
    if (clip != nullptr) {
        area = Intersect(area, *clip);
    }
    if (IsEmpty(area)) {
        return;
    }
    if (typeid(*font) == typeid(CTTFont)) {
        const CTextRunCache::Run* run = static_cast<CTTFont*>(font)->FindRun(text);
        if (run != nullptr && run->composed) {
            if ((flags & kTextShadow) != 0) {
                DrawRun(m_Surface, *run, AddClamped(x, 1), AddClamped(y, 1), 0x0000, area);
            }
            DrawRun(m_Surface, *run, x, y, color, area);
            return;
        }
    }
    if ((flags & kTextShadow) != 0) {
        TextSink shadow(m_Surface, area, AddClamped(x, 1), AddClamped(y, 1), 0x0000);
        font->RenderText(text, &shadow);
    }
    TextSink sink(m_Surface, area, x, y, color);
    font->RenderText(text, &sink);
}

void CSurfaceCanvas::DrawBitmap(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t height,
                                int32_t sx, int32_t sy, int32_t flags) {
    if (bitmap == nullptr || x >= m_rcClip.right || y >= m_rcClip.bottom || width <= 0 || height <= 0) {
        return;
    }
    // Clamp the source rectangle to the bitmap, then the target to the surface, moving the other
    // side along with each cut. Wide, for a target far outside the surface.
    int64_t left = x;
    int64_t top = y;
    int64_t columns = width;
    int64_t rows = height;
    if (sx < 0) {
        columns += sx;
        left -= sx;
        sx = 0;
    }
    if (sy < 0) {
        rows += sy;
        top -= sy;
        sy = 0;
    }
    // The toolkit's own images answer their size without a virtual call.
    auto* const own = typeid(*bitmap) == typeid(CBitmap) ? static_cast<CBitmap*>(bitmap) : nullptr;
    columns = std::min<int64_t>(columns, int64_t{own != nullptr ? own->Width() : bitmap->GetWidth()} - sx);
    rows = std::min<int64_t>(rows, int64_t{own != nullptr ? own->Height() : bitmap->GetHeight()} - sy);
    const WRect area = Intersect(
        ClampedRect(left, top, left + std::max<int64_t>(columns, 0), top + std::max<int64_t>(rows, 0)),
        m_rcClip);
    if (IsEmpty(area)) {
        return;
    }
    // A target that reaches the surface starts less than a bitmap's size before it.
    x = static_cast<int32_t>(left);
    y = static_cast<int32_t>(top);
    const bool masked = (flags & kDrawMasked) != 0;
    WPixel* pixels = m_Surface.GetPixels();
    if (own != nullptr) {
        // The toolkit's own images are read row by row rather than through a call per pixel.
        const auto count = static_cast<size_t>(area.right - area.left);
        if (count <= kFewPixels) {
            // A status bar's pieces are a pixel or a few wide: one pass over the piece, pixel by
            // pixel, costs less than finding each row's runs.
            const ptrdiff_t pitch = m_Surface.GetWidth();
            const int32_t bx = sx + (area.left - x);
            WPixel* row = pixels + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
            for (int32_t by = sy + (area.top - y); by < sy + (area.bottom - y); ++by, row += pitch) {
                const uint16_t* source = own->PixelRow(by) + bx;
                const uint8_t* alpha = own->AlphaRow(by) + bx;
                if (count == kFewPixels) {
                    // Four pixels at once: clear, copied, or one step of half the lanes.
                    uint32_t four = 0;
                    std::memcpy(&four, alpha, sizeof(four));
                    if (four == 0) {
                        continue;
                    }
                    if (four == 0xFFFFFFFFu && !masked) {
                        std::memcpy(row, source, kFewPixels * sizeof(WPixel));
                        continue;
                    }
                    if (four != 0xFFFFFFFFu) {
                        MixRow(row, RowSource{source, 0, alpha, 0, masked}, count);
                        continue;
                    }
                }
                for (size_t i = 0; i < count; ++i) {
                    if (alpha[i] == 0 || (masked && source[i] == kMaskColor)) {
                        continue;
                    }
                    row[i] = alpha[i] == 255 ? source[i] : Mix(row[i], source[i], alpha[i]);
                }
            }
            return;
        }
        const CBitmap::Span* first = nullptr;
        const CBitmap::Span* last = nullptr;
        int32_t column = 0;
        if (own->RowSpans(sy + (area.top - y), first, last, column)) {
            const int32_t bx = sx + (area.left - x);
            const ptrdiff_t pitch = m_Surface.GetWidth();
            WPixel* row = pixels + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
            const auto isCopy = [&](int32_t by) {
                own->RowSpans(by, first, last, column);
                return last - first == 1 && first->kind == CBitmap::Span::kOpaque &&
                       !(masked && first->maskColor) && first->begin <= column + bx &&
                       first->end >= column + bx + static_cast<int32_t>(count);
            };
            // An opaque image is copied row after row in one call, with nothing looked up between;
            // one as wide as the surface is one block, for the C library's copy of large sizes.
            const int32_t byFirst = sy + (area.top - y);
            const int32_t lines = area.bottom - area.top;
            const ptrdiff_t sourcePitch =
                own->PixelRow(byFirst + (lines > 1 ? 1 : 0)) - own->PixelRow(byFirst);
            const bool block = static_cast<ptrdiff_t>(count) == pitch && sourcePitch == pitch;
#if defined(TAVREL_CANVAS_AVX2)
            const bool wide = count > 32 && count <= 2048 && HasWideLanes();
#else
            const bool wide = false;
#endif
            if (lines > 1 && (block || wide)) {
                int32_t copies = 0;
                while (copies < lines && isCopy(byFirst + copies)) {
                    ++copies;
                }
                if (copies == lines) {
                    if (block) {
                        std::memcpy(row, own->PixelRow(byFirst) + bx,
                                    count * static_cast<size_t>(lines) * sizeof(WPixel));
                        return;
                    }
#if defined(TAVREL_CANVAS_AVX2)
                    CopyRowsWide(row, pitch, own->PixelRow(byFirst) + bx, sourcePitch, count, lines);
                    return;
#endif
                }
            }
            for (int32_t by = sy + (area.top - y); by < sy + (area.bottom - y); ++by, row += pitch) {
                // A row that one opaque run covers is a copy.
                if (isCopy(by)) {
                    CopyRow(row, own->PixelRow(by) + bx, count);
                    continue;
                }
                DrawSpans(row, own->PixelRow(by) + bx, own->AlphaRow(by) + bx, first, last, column + bx,
                          static_cast<int32_t>(count), masked);
            }
            return;
        }
        for (int32_t py = area.top; py < area.bottom; ++py) {
            const int32_t by = sy + (py - y);
            const int32_t bx = sx + (area.left - x);
            MixRow(pixels + static_cast<ptrdiff_t>(py) * m_Surface.GetWidth() + area.left,
                   RowSource{own->PixelRow(by) + bx, 0, own->AlphaRow(by) + bx, 0, masked}, count);
        }
        return;
    }
    for (int32_t py = area.top; py < area.bottom; ++py) {
        WPixel* row = pixels + static_cast<ptrdiff_t>(py) * m_Surface.GetWidth();
        const int32_t by = sy + (py - y);
        for (int32_t px = area.left; px < area.right; ++px) {
            const int32_t bx = sx + (px - x);
            const uint8_t alpha = bitmap->GetAlpha(bx, by);
            if (alpha == 0) {
                continue;
            }
            const WPixel source = bitmap->GetPixel(bx, by);
            if (masked && source == kMaskColor) {
                continue;
            }
            row[px] = Mix(row[px], source, alpha);
        }
    }
}

void CSurfaceCanvas::DrawBitmapTiled(IBitmap* bitmap, int32_t x, int32_t y, int32_t width, int32_t flags) {
    if (bitmap == nullptr || typeid(*bitmap) != typeid(CBitmap)) {
        ICanvas::DrawBitmapTiled(bitmap, x, y, width, flags);
        return;
    }
    auto* own = static_cast<CBitmap*>(bitmap);
    const int32_t tile = own->Width();
    const int32_t height = own->Height();
    if (tile <= 0 || width <= 0 || height <= 0) {
        return;
    }
    const WRect area = Intersect(ClampedRect(x, y, int64_t{x} + width, int64_t{y} + height), m_rcClip);
    if (IsEmpty(area)) {
        return;
    }
    const bool masked = (flags & kDrawMasked) != 0;
    const ptrdiff_t pitch = m_Surface.GetWidth();
    const auto count = static_cast<size_t>(area.right - area.left);
    const auto phase = static_cast<size_t>((int64_t{area.left} - x) % tile);
    WPixel* row = m_Surface.GetPixels() + static_cast<ptrdiff_t>(area.top) * pitch + area.left;
    // A row of copies of an opaque tile whose width divides a step is a fill with a pattern.
    constexpr size_t kStep = 16;
    const bool patterned = kStep % static_cast<size_t>(tile) == 0;
    for (int32_t by = area.top - y; by < area.bottom - y; ++by, row += pitch) {
        const uint16_t* source = own->PixelRow(by);
        const uint8_t* alpha = own->AlphaRow(by);
        bool opaque = patterned;
        for (int32_t i = 0; opaque && i < tile; ++i) {
            opaque = alpha[i] == 255 && !(masked && source[i] == kMaskColor);
        }
        if (opaque) {
            // A tile that divides the step is a power of two wide, so the column is a mask away,
            // not a division.
            const size_t columnMask = static_cast<size_t>(tile) - 1;
            constexpr size_t kWord = 4;
            if (static_cast<size_t>(tile) <= kWord) {
                // A tile of up to four pixels repeats within a word, stored whole from a register
                // (the row's last word overlapping the one before, with its own phase): nothing is
                // read back from memory just written.
                const auto wordAt = [&](size_t column) {
                    uint64_t word = 0;
                    for (size_t k = 0; k < kWord; ++k) {
                        word |= uint64_t{source[(phase + column + k) & columnMask]} << (16 * k);
                    }
                    return word;
                };
                if (count < kWord) {
                    for (size_t i = 0; i < count; ++i) {
                        row[i] = source[(phase + i) & columnMask];
                    }
                    continue;
                }
                const uint64_t word = wordAt(0);
                size_t i = 0;
                for (; i + kWord <= count; i += kWord) {
                    std::memcpy(row + i, &word, sizeof(word));
                }
                if (i != count) {
                    const uint64_t last = wordAt(count - kWord);
                    std::memcpy(row + count - kWord, &last, sizeof(last));
                }
                continue;
            }
            // Two steps of the pattern, so that a step starting anywhere in it is one load; the
            // row's last step overlaps the one before.
            WPixel pattern[2 * kStep];
            for (size_t k = 0; k < 2 * kStep; ++k) {
                pattern[k] = source[(phase + k) & columnMask];
            }
            if (count < kStep) {
                for (size_t i = 0; i < count; ++i) {
                    row[i] = pattern[i];
                }
                continue;
            }
            size_t i = 0;
            for (; i + kStep <= count; i += kStep) {
                std::memcpy(row + i, pattern, kStep * sizeof(WPixel));
            }
            if (i != count) {
                std::memcpy(row + count - kStep, pattern + (count - kStep) % kStep, kStep * sizeof(WPixel));
            }
            continue;
        }
        size_t j = phase;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t a = alpha[j];
            const uint16_t s = source[j];
            if (a != 0 && !(masked && s == kMaskColor)) {
                row[i] = a == 255 ? s : Mix(row[i], s, a);
            }
            if (++j == static_cast<size_t>(tile)) {
                j = 0;
            }
        }
    }
}

void CSurfaceCanvas::SetClip(const WRect& clip) {
    m_rcClip = Intersect(clip, WRect{0, 0, m_Surface.GetWidth(), m_Surface.GetHeight()});
    if (IsEmpty(m_rcClip)) {
        m_rcClip = WRect{0, 0, 0, 0};
    }
}

void CSurfaceCanvas::ResetClip() {
    m_rcClip = WRect{0, 0, m_Surface.GetWidth(), m_Surface.GetHeight()};
}

const WRect& CSurfaceCanvas::GetClip() const {
    return m_rcClip;
}

void CSurfaceCanvas::BeginWindow(XWindow*) {}

void CSurfaceCanvas::EndWindow(XWindow*) {}

#pragma once

#include "toolkit/WndSysApi.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// Texts a font has laid out, kept so that drawing the same text again blends one coverage mask
// rather than glyph after glyph. A fixed number of texts, each up to kMaxTextBytes bytes with a
// mask of up to kMaxMaskBytes; the storage is taken by the first lookup and kept, so that later
// lookups allocate nothing. When every slot is taken, the text used longest ago gives up its slot,
// so that the cache never holds more than kSlots texts however many a session shows.
class WNDSYS_API CTextRunCache {
public:
    static constexpr size_t kSlots = 256;
    static constexpr size_t kMaxTextBytes = 63;
    static constexpr size_t kMaxMaskBytes = 4096;
    // Mask rows are padded with clear coverage to whole steps of this many pixels and one more, so
    // that a row can be blended in whole steps from any column on.
    static constexpr int32_t kRowStep = 16;

    // One laid-out text: its glyphs' coverage in one mask, placed like a glyph relative to the
    // text's top-left corner.
    struct Run {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t pitch = 0;
        // The sum of the glyphs' advances.
        int32_t advance = 0;
        // False when the text cannot be drawn from one mask (too large, or glyphs that overlap):
        // it is drawn glyph by glyph.
        bool composed = false;
        uint8_t* mask = nullptr;
    };

    CTextRunCache();
    ~CTextRunCache();
    CTextRunCache(const CTextRunCache&) = delete;
    CTextRunCache& operator=(const CTextRunCache&) = delete;

    // The text's run; fresh is true when it was not held, and then the caller lays it out into the
    // run (whose mask holds kMaxMaskBytes). Null when the text is longer than kMaxTextBytes.
    Run* Lookup(const char* text, bool& fresh);

private:
    static constexpr size_t kBuckets = 2 * kSlots;
    static constexpr int16_t kNone = -1;

    struct Slot {
        Run run;
        uint32_t hash = 0;
        uint8_t length = 0;
        int16_t next = kNone;
        // The order of use, the latest first.
        int16_t newer = kNone;
        int16_t older = kNone;
        char text[kMaxTextBytes];
        uint8_t mask[kMaxMaskBytes];
    };

    int16_t Claim();
    void Unlink(int16_t slot);
    void Detach(int16_t slot);
    void MakeNewest(int16_t slot);

    std::vector<Slot> m_Slots;
    std::array<int16_t, kBuckets> m_Buckets;
    size_t m_nUsed = 0;
    int16_t m_nNewest = kNone;
    int16_t m_nOldest = kNone;
};

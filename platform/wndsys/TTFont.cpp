/*
 * Loads a font face through FreeType at one pixel size and turns text into widths and 8-bit
 * coverage. DecodeGbk yields one code point at a time, FindGlyph supplies its coverage from a
 * fixed pool of slots, and a pen adds up the advances. Whole texts are also measured and, where
 * possible, composed into one mask, kept in a run cache. Both caches change during measuring and
 * drawing, so even a width query can evict a glyph.
 */
#include "platform/wndsys/TTFont.h"

#include "platform/wndsys/GbkDecoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstring>

// Owns the FreeType handle. A failed start leaves it null, which Open checks before loading a
// face.
class CTTFont::Library {
public:
    Library() {
        if (FT_Init_FreeType(&m_Handle) != 0) {
            m_Handle = nullptr;
        }
    }
    ~Library() {
        if (m_Handle != nullptr) {
            FT_Done_FreeType(m_Handle);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library Handle() const { return m_Handle; }

private:
    FT_Library m_Handle = nullptr;
};

// The static is made on first use and shared by every font. Each font also holds a reference, so
// the library outlives the last face even if the static is destroyed first.
std::shared_ptr<CTTFont::Library> CTTFont::SharedLibrary() {
    static const std::shared_ptr<Library> library = std::make_shared<Library>();
    return library;
}

// Returns null on bad arguments or any FreeType failure, so a font that exists has a sized face
// with a Unicode character map.
std::unique_ptr<CTTFont> CTTFont::Open(const char* path, int32_t pixelSize, int32_t faceIndex) {
    if (path == nullptr || path[0] == '\0' || pixelSize <= 0 || faceIndex < 0) {
        return nullptr;
    }
    std::shared_ptr<Library> library = SharedLibrary();
    if (library->Handle() == nullptr) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library->Handle(), path, faceIndex, &face) != 0) {
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        // No CTTFont owns the face yet, so it has to be released here.
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<CTTFont>(new CTTFont(std::move(library), face, pixelSize));
}

// FreeType metrics count 64ths of a pixel. The ascender rounds up and the negative descender
// rounds down, so the line covers both: 912 and -208 give 15 and -4, a height of 19. The height
// reads m_nAscender, which must therefore be initialised first.
CTTFont::CTTFont(std::shared_ptr<Library> library, FT_FaceRec_* face, int32_t pixelSize)
    : m_pLibrary(std::move(library)), m_pFace(face),
      m_nAscender(static_cast<int32_t>((face->size->metrics.ascender + 63) >> 6)),
      m_nHeight(m_nAscender - static_cast<int32_t>(face->size->metrics.descender >> 6)) {
    // A face without vertical metrics still needs a line.
    if (m_nAscender <= 0 || m_nHeight < pixelSize) {
        m_nAscender = pixelSize;
        m_nHeight = pixelSize + pixelSize / 4;
    }
}

CTTFont::~CTTFont() {
    // Runs before the members are destroyed, while m_pLibrary still keeps the library alive.
    FT_Done_Face(m_pFace);
}

int32_t CTTFont::GetHeight() {
    return m_nHeight;
}

int32_t CTTFont::GetTextWidth(const char* text) {
    int32_t width = 0;
    if (text == nullptr) {
        return width;
    }
    // A cached run answers without walking the text; its advance is where the pen ends, not the
    // width of the ink. With no run, the loop below adds up the same advances.
    if (const CTextRunCache::Run* run = FindRun(text)) {
        return run->advance;
    }
    for (const char* p = text; *p != '\0';) {
        width += FindGlyph(wndsys::DecodeGbk(p)).advance;
    }
    return width;
}

// Positions are relative to the text's top left corner, with the baseline at m_nAscender: an
// ascender of 15 and a glyph top of 12 put its first row at 3. The sink must use the coverage
// during the call, since the next glyph may reuse that memory.
void CTTFont::RenderText(const char* text, IGlyphSink* sink) {
    if (text == nullptr || sink == nullptr) {
        return;
    }
    int32_t pen = 0;
    for (const char* p = text; *p != '\0';) {
        const Glyph& glyph = FindGlyph(wndsys::DecodeGbk(p));
        if (glyph.width > 0 && glyph.height > 0) {
            sink->OnGlyph(pen + glyph.left, m_nAscender - glyph.top, glyph.width, glyph.height,
                          glyph.coverage, glyph.width);
        }
        pen += glyph.advance;
    }
}

// Null means the cache gave no run and the caller must go glyph by glyph. Only a fresh run is laid
// out.
const CTextRunCache::Run* CTTFont::FindRun(const char* text) {
    bool fresh = false;
    CTextRunCache::Run* run = m_Runs.Lookup(text, fresh);
    if (run != nullptr && fresh) {
        LayOut(text, *run);
    }
    return run;
}

// Works in two passes: the first finds the box around all ink, the second copies the glyphs into a
// mask of that size. Glyphs are looked up again in the second pass because a long text can evict
// its own early ones.
void CTTFont::LayOut(const char* text, CTextRunCache::Run& run) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    // Lets the first inked glyph set the box, which would otherwise always include the origin.
    bool any = false;
    int32_t pen = 0;
    for (const char* p = text; *p != '\0';) {
        const Glyph& glyph = FindGlyph(wndsys::DecodeGbk(p));
        if (glyph.width > 0 && glyph.height > 0) {
            const int32_t x = pen + glyph.left;
            const int32_t y = m_nAscender - glyph.top;
            left = any ? std::min(left, x) : x;
            top = any ? std::min(top, y) : y;
            right = any ? std::max(right, x + glyph.width) : x + glyph.width;
            bottom = any ? std::max(bottom, y + glyph.height) : y + glyph.height;
            any = true;
        }
        pen += glyph.advance;
    }
    // Advance and box are stored before the mask is attempted, so they hold even when composed
    // ends up false.
    run.advance = pen;
    run.left = left;
    run.top = top;
    run.width = right - left;
    run.height = bottom - top;
    constexpr int32_t step = CTextRunCache::kRowStep;
    // Rounds the width up to a whole step and adds one spare step: with a step of 16, a width of
    // 20 would give 48.
    run.pitch = (run.width + step - 1) / step * step + step;
    const size_t bytes = static_cast<size_t>(run.pitch) * static_cast<size_t>(run.height);
    if (bytes > CTextRunCache::kMaxMaskBytes) {
        run.composed = false;
        return;
    }
    // Zero marks a pixel as still free in the overlap test below, so old contents must go.
    std::memset(run.mask, 0, bytes);
    // Glyphs that cover the same pixel blend one over the other when drawn in turn, which one
    // mask cannot give: such a text is drawn glyph by glyph.
    run.composed = true;
    pen = 0;
    for (const char* p = text; *p != '\0' && run.composed;) {
        const Glyph& glyph = FindGlyph(wndsys::DecodeGbk(p));
        const int32_t x = pen + glyph.left - left;
        const int32_t y = m_nAscender - glyph.top - top;
        pen += glyph.advance;
        if (glyph.width <= 0 || glyph.height <= 0) {
            continue;
        }
        for (int32_t gy = 0; gy < glyph.height && run.composed; ++gy) {
            const uint8_t* source = glyph.coverage + static_cast<ptrdiff_t>(gy) * glyph.width;
            uint8_t* target = run.mask + static_cast<ptrdiff_t>(y + gy) * run.pitch + x;
            for (int32_t gx = 0; gx < glyph.width; ++gx) {
                // Empty pixels are skipped, so glyph boxes may overlap as long as their ink does
                // not.
                if (source[gx] == 0) {
                    continue;
                }
                if (target[gx] != 0) {
                    run.composed = false;
                    break;
                }
                target[gx] = source[gx];
            }
        }
    }
}

// The reference holds only until the next call, which may reuse the slot or the side buffer.
const CTTFont::Glyph& CTTFont::FindGlyph(uint32_t codePoint) {
    if (m_Glyphs.empty()) {
        // Room for a glyph twice the size wide and half again as tall as a line, which every
        // glyph of a text face is well within.
        const auto size = static_cast<size_t>(m_nHeight);
        // A height of 20 gives 2 * 20 * 30 = 1200 bytes a slot. The pool is sized once, at the
        // first glyph, so coverage pointers into it stay valid.
        m_nSlotBytes = 2 * size * (size + size / 2);
        m_Glyphs.resize(kGlyphSlots);
        m_GlyphBuckets.assign(kGlyphBuckets, -1);
        m_Coverage.resize(m_nSlotBytes * kGlyphSlots);
    }
    // Kept as a reference because ClaimGlyph may unlink the head of this same chain; the insertion
    // below then reads the updated head.
    int32_t& bucket = m_GlyphBuckets[codePoint % kGlyphBuckets];
    for (int32_t i = bucket; i >= 0; i = m_Glyphs[static_cast<size_t>(i)].next) {
        Glyph& glyph = m_Glyphs[static_cast<size_t>(i)];
        if (glyph.codePoint == codePoint) {
            if (i != m_nNewestGlyph) {
                DetachGlyph(i);
                MakeNewestGlyph(i);
            }
            return glyph;
        }
    }
    const int32_t index = ClaimGlyph();
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph = Glyph{};
    glyph.codePoint = codePoint;
    glyph.coverage = m_Coverage.data() + m_nSlotBytes * static_cast<size_t>(index);
    if (!RenderGlyph(codePoint, glyph, nullptr)) {
        // Too large for a slot: the slot is the first to be taken again, and the glyph is drawn
        // from the side buffer.
        MakeOldestGlyph(index);
        // Oversize glyphs are never cached: each request renders again and overwrites the previous
        // one.
        m_Oversize = Glyph{};
        m_Oversize.codePoint = codePoint;
        RenderGlyph(codePoint, m_Oversize, &m_OversizeCoverage);
        return m_Oversize;
    }
    glyph.linked = true;
    glyph.next = bucket;
    bucket = index;
    MakeNewestGlyph(index);
    return glyph;
}

// Hands out unused slots first, then the least recently used one, removed from both the age list
// and its bucket. The caller must put the slot back in the age list.
int32_t CTTFont::ClaimGlyph() {
    if (m_nGlyphsUsed < kGlyphSlots) {
        return m_nGlyphsUsed++;
    }
    const int32_t index = m_nOldestGlyph;
    DetachGlyph(index);
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    // A slot given up by an oversize glyph is in no chain, and searching for it would run past the
    // chain's end.
    if (glyph.linked) {
        int32_t* link = &m_GlyphBuckets[glyph.codePoint % kGlyphBuckets];
        while (*link != index) {
            link = &m_Glyphs[static_cast<size_t>(*link)].next;
        }
        *link = glyph.next;
    }
    return index;
}

// The slot must be in the age list: with both links at -1 and other slots listed, this would clear
// both ends of the list.
void CTTFont::DetachGlyph(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    (glyph.newer >= 0 ? m_Glyphs[static_cast<size_t>(glyph.newer)].older : m_nNewestGlyph) = glyph.older;
    (glyph.older >= 0 ? m_Glyphs[static_cast<size_t>(glyph.older)].newer : m_nOldestGlyph) = glyph.newer;
    glyph.newer = -1;
    glyph.older = -1;
}

void CTTFont::MakeNewestGlyph(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph.older = m_nNewestGlyph;
    glyph.newer = -1;
    if (m_nNewestGlyph >= 0) {
        m_Glyphs[static_cast<size_t>(m_nNewestGlyph)].newer = index;
    } else {
        m_nOldestGlyph = index;
    }
    m_nNewestGlyph = index;
}

void CTTFont::MakeOldestGlyph(int32_t index) {
    Glyph& glyph = m_Glyphs[static_cast<size_t>(index)];
    glyph.newer = m_nOldestGlyph;
    glyph.older = -1;
    if (m_nOldestGlyph >= 0) {
        m_Glyphs[static_cast<size_t>(m_nOldestGlyph)].older = index;
    } else {
        m_nNewestGlyph = index;
    }
    m_nOldestGlyph = index;
}

// False means only that the bitmap exceeds a slot. A glyph that cannot be loaded returns true with
// no ink, so it is cached and not tried again.
bool CTTFont::RenderGlyph(uint32_t codePoint, Glyph& glyph, std::vector<uint8_t>* storage) {
    // Control characters take no room; a single-line text has no use for them.
    if (codePoint < 0x20) {
        return true;
    }
    const FT_UInt index = FT_Get_Char_Index(m_pFace, codePoint);
    // Outlines give the grey coverage the canvas blends; a font without them may still have
    // bitmaps at this size.
    if (FT_Load_Glyph(m_pFace, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 &&
        FT_Load_Glyph(m_pFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return true;
    }
    const FT_GlyphSlot slot = m_pFace->glyph;
    // Rounds to the nearest pixel: 500 64ths become 532 >> 6 = 8.
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return true;
    }
    const size_t bytes = static_cast<size_t>(bitmap.width) * static_cast<size_t>(bitmap.rows);
    if (storage != nullptr) {
        storage->resize(bytes);
        glyph.coverage = storage->data();
    } else if (bytes > m_nSlotBytes) {
        return false;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    const int32_t pitch = bitmap.pitch;
    // Scales the font's grey levels to 0..255: with 17 levels the divisor is 16, and level 8
    // becomes 127.
    const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int32_t y = 0; y < glyph.height; ++y) {
        // A negative pitch means the buffer starts with the bottom row.
        const int32_t row = pitch >= 0 ? y : glyph.height - 1 - y;
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * (pitch >= 0 ? pitch : -pitch);
        // Rows are packed without padding, which is why RenderText passes the width as the pitch.
        uint8_t* target = glyph.coverage + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1.
                target[x] = ((source[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0;
            } else {
                target[x] = static_cast<uint8_t>(source[x] * 255u / grays);
            }
        }
    }
    return true;
}

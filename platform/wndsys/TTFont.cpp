#include "platform/wndsys/TTFont.h"

#include "platform/wndsys/GbkDecoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace {

// FreeType's blocks of up to kLargestKept bytes are kept when freed and handed out again for the
// next block of their size class: rendering a glyph gives back the last glyph's bitmap and takes
// one for the new, so that once each class has its blocks a glyph costs no allocation.
class BlockPool {
public:
    BlockPool() = default;
    ~BlockPool() {
        for (Header* free : m_Free) {
            while (free != nullptr) {
                Header* next = free->next;
                std::free(free);
                free = next;
            }
        }
    }
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    void* Alloc(size_t size) {
        const size_t sizeClass = ClassOf(size);
        Header* header = nullptr;
        if (sizeClass < kClasses) {
            const std::lock_guard<std::mutex> lock(m_Mutex);
            header = m_Free[sizeClass];
            if (header != nullptr) {
                m_Free[sizeClass] = header->next;
            }
        }
        if (header == nullptr) {
            const size_t bytes = sizeClass < kClasses ? kSmallest << sizeClass : size;
            header = static_cast<Header*>(std::malloc(sizeof(Header) + bytes));
            if (header == nullptr) {
                return nullptr;
            }
        }
        header->sizeClass = sizeClass;
        return header + 1;
    }

    void Free(void* block) {
        if (block == nullptr) {
            return;
        }
        Header* header = static_cast<Header*>(block) - 1;
        if (header->sizeClass >= kClasses) {
            std::free(header);
            return;
        }
        const std::lock_guard<std::mutex> lock(m_Mutex);
        header->next = m_Free[header->sizeClass];
        m_Free[header->sizeClass] = header;
    }

    void* Realloc(void* block, size_t oldSize, size_t newSize) {
        if (block != nullptr) {
            const size_t sizeClass = (static_cast<Header*>(block) - 1)->sizeClass;
            if (sizeClass < kClasses && newSize <= kSmallest << sizeClass) {
                return block;
            }
        }
        void* moved = Alloc(newSize);
        if (moved != nullptr && block != nullptr) {
            std::memcpy(moved, block, std::min(oldSize, newSize));
        }
        if (moved != nullptr) {
            Free(block);
        }
        return moved;
    }

private:
    static constexpr size_t kSmallest = 16;
    static constexpr size_t kClasses = 9;
    static constexpr size_t kLargestKept = kSmallest << (kClasses - 1);

    // As large as malloc's alignment, so that the block after it keeps that alignment.
    struct alignas(std::max_align_t) Header {
        size_t sizeClass;
        Header* next;
    };

    static size_t ClassOf(size_t size) {
        if (size > kLargestKept) {
            return kClasses;
        }
        size_t sizeClass = 0;
        while ((kSmallest << sizeClass) < size) {
            ++sizeClass;
        }
        return sizeClass;
    }

    std::mutex m_Mutex;
    std::array<Header*, kClasses> m_Free{};
};

} // namespace

class CTTFont::Library {
public:
    Library() {
        m_Memory.user = &m_Pool;
        m_Memory.alloc = [](FT_Memory memory, long size) {
            return static_cast<BlockPool*>(memory->user)->Alloc(static_cast<size_t>(size));
        };
        m_Memory.free = [](FT_Memory memory, void* block) {
            static_cast<BlockPool*>(memory->user)->Free(block);
        };
        m_Memory.realloc = [](FT_Memory memory, long oldSize, long newSize, void* block) {
            return static_cast<BlockPool*>(memory->user)
                ->Realloc(block, static_cast<size_t>(oldSize), static_cast<size_t>(newSize));
        };
        // What FT_Init_FreeType does, with the pool for memory.
        if (FT_New_Library(&m_Memory, &m_Handle) != 0) {
            m_Handle = nullptr;
            return;
        }
        FT_Add_Default_Modules(m_Handle);
        FT_Set_Default_Properties(m_Handle);
    }
    ~Library() {
        if (m_Handle != nullptr) {
            FT_Done_Library(m_Handle);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    FT_Library Handle() const { return m_Handle; }

private:
    BlockPool m_Pool;
    FT_MemoryRec_ m_Memory{};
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

void CTTFont::RenderText(const char* text, IGlyphSink* sink) {
    if (text == nullptr || sink == nullptr) {
        return;
    }
    int32_t pen = 0;
    for (const char* p = text; *p != '\0';) {
        const Glyph glyph = FindGlyph(wndsys::DecodeGbk(p));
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

void CTTFont::LayOut(const char* text, CTextRunCache::Run& run) {
    // Each glyph looked up once: a text is at most kMaxTextBytes characters, far fewer than the
    // atlas protects, so none of them gives up its cell to another of the same text.
    static_assert(CTextRunCache::kMaxTextBytes < CGlyphAtlas::kProtected);
    struct Placed {
        const uint8_t* coverage;
        int32_t width;
        int32_t height;
        int32_t x;
        int32_t y;
    };
    std::array<Placed, CTextRunCache::kMaxTextBytes> placed;
    size_t count = 0;
    bool oversize = false;
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    int32_t pen = 0;
    for (const char* p = text; *p != '\0';) {
        const Glyph glyph = FindGlyph(wndsys::DecodeGbk(p), &oversize);
        if (glyph.width > 0 && glyph.height > 0) {
            const int32_t x = pen + glyph.left;
            const int32_t y = m_nAscender - glyph.top;
            left = count > 0 ? std::min(left, x) : x;
            top = count > 0 ? std::min(top, y) : y;
            right = count > 0 ? std::max(right, x + glyph.width) : x + glyph.width;
            bottom = count > 0 ? std::max(bottom, y + glyph.height) : y + glyph.height;
            placed[count++] = Placed{glyph.coverage, glyph.width, glyph.height, x, y};
        }
        pen += glyph.advance;
    }
    run.advance = pen;
    run.left = left;
    run.top = top;
    run.width = right - left;
    run.height = bottom - top;
    constexpr int32_t step = CTextRunCache::kRowStep;
    run.pitch = (run.width + step - 1) / step * step + step;
    const size_t bytes = static_cast<size_t>(run.pitch) * static_cast<size_t>(run.height);
    // A glyph too large for a cell lives only until the next lookup: such a text is drawn glyph by
    // glyph, as is one too large for a mask.
    if (oversize || bytes > CTextRunCache::kMaxMaskBytes) {
        run.composed = false;
        return;
    }
    std::memset(run.mask, 0, bytes);
    // Glyphs that cover the same pixel blend one over the other when drawn in turn, which one
    // mask cannot give: such a text is drawn glyph by glyph. Where only one glyph covers a pixel
    // the mask is the two ORed; the rows are merged without a branch a pixel, whose outcome
    // follows the glyph's shape and is mispredicted on every new text.
    bool overlap = false;
    for (size_t i = 0; i < count && !overlap; ++i) {
        const Placed& glyph = placed[i];
        const int32_t x = glyph.x - left;
        const int32_t y = glyph.y - top;
        for (int32_t gy = 0; gy < glyph.height; ++gy) {
            const uint8_t* source = glyph.coverage + static_cast<ptrdiff_t>(gy) * glyph.width;
            uint8_t* target = run.mask + static_cast<ptrdiff_t>(y + gy) * run.pitch + x;
            uint8_t both = 0;
            for (int32_t gx = 0; gx < glyph.width; ++gx) {
                const uint8_t cover = source[gx];
                const uint8_t under = target[gx];
                both |= static_cast<uint8_t>((cover != 0) & (under != 0));
                target[gx] = static_cast<uint8_t>(cover | under);
            }
            overlap = overlap || both != 0;
        }
    }
    run.composed = !overlap;
}

CTTFont::Glyph CTTFont::FindGlyph(uint32_t codePoint, bool* oversize) {
    if (m_pAtlas == nullptr) {
        const auto size = static_cast<size_t>(m_nHeight);
        m_pAtlas = std::make_unique<CGlyphAtlas>((size * size * 3 / 4 + 15) / 16 * 16);
    }
    const CGlyphAtlas::Glyph* kept = m_pAtlas->Find(codePoint);
    if (kept == nullptr) {
        CGlyphAtlas::Glyph& cell = m_pAtlas->Claim(codePoint);
        Glyph glyph;
        if (!RenderGlyph(codePoint, &cell, glyph, nullptr)) {
            // Too large for a cell: the cell is the next to be taken, and the glyph is drawn from
            // the side buffer.
            m_pAtlas->GiveUp(cell);
            RenderGlyph(codePoint, nullptr, glyph, &m_OversizeCoverage);
            if (oversize != nullptr) {
                *oversize = true;
            }
            return glyph;
        }
        m_pAtlas->Keep(cell);
        kept = &cell;
    }
    return Glyph{kept->left, kept->top, kept->width, kept->height, kept->advance, m_pAtlas->Coverage(*kept)};
}

bool CTTFont::RenderGlyph(uint32_t codePoint, CGlyphAtlas::Glyph* cell, Glyph& glyph,
                          std::vector<uint8_t>* storage) {
    glyph = Glyph{};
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
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool drawn = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY || bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if (drawn) {
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int32_t>(bitmap.width);
        glyph.height = static_cast<int32_t>(bitmap.rows);
    }
    if (cell != nullptr) {
        if (!m_pAtlas->Fits(glyph.left, glyph.top, glyph.width, glyph.height, glyph.advance)) {
            return false;
        }
        cell->left = static_cast<int16_t>(glyph.left);
        cell->top = static_cast<int16_t>(glyph.top);
        cell->advance = static_cast<int16_t>(glyph.advance);
        cell->width = static_cast<uint8_t>(glyph.width);
        cell->height = static_cast<uint8_t>(glyph.height);
    }
    if (!drawn) {
        return true;
    }
    uint8_t* coverage = nullptr;
    if (cell != nullptr) {
        coverage = m_pAtlas->Coverage(*cell);
    } else {
        storage->resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
        coverage = storage->data();
    }
    glyph.coverage = coverage;
    const int32_t pitch = bitmap.pitch;
    const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int32_t y = 0; y < glyph.height; ++y) {
        // A negative pitch means the buffer starts with the bottom row.
        const int32_t row = pitch >= 0 ? y : glyph.height - 1 - y;
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * (pitch >= 0 ? pitch : -pitch);
        uint8_t* target = coverage + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                target[x] = ((source[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0;
            } else {
                target[x] = static_cast<uint8_t>(source[x] * 255u / grays);
            }
        }
    }
    return true;
}

#include "platform/wndsys/TTFont.h"

#include "platform/wndsys/GbkDecoder.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstddef>
#include <cstring>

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

std::shared_ptr<CTTFont::Library> CTTFont::SharedLibrary() {
    static const std::shared_ptr<Library> library = std::make_shared<Library>();
    return library;
}

std::unique_ptr<CTTFont> CTTFont::Open(const char* path, int32_t pixelSize) {
    if (path == nullptr || path[0] == '\0' || pixelSize <= 0) {
        return nullptr;
    }
    std::shared_ptr<Library> library = SharedLibrary();
    if (library->Handle() == nullptr) {
        return nullptr;
    }
    FT_Face face = nullptr;
    if (FT_New_Face(library->Handle(), path, 0, &face) != 0) {
        return nullptr;
    }
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    return std::unique_ptr<CTTFont>(new CTTFont(std::move(library), face, pixelSize));
}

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
        const Glyph& glyph = FindGlyph(wndsys::DecodeGbk(p));
        if (glyph.width > 0 && glyph.height > 0) {
            sink->OnGlyph(pen + glyph.left, m_nAscender - glyph.top, glyph.width, glyph.height,
                          glyph.coverage.data(), glyph.width);
        }
        pen += glyph.advance;
    }
}

const CTextRunCache::Run* CTTFont::FindRun(const char* text) {
    bool fresh = false;
    CTextRunCache::Run* run = m_Runs.Lookup(text, fresh);
    if (run != nullptr && fresh) {
        LayOut(text, *run);
    }
    return run;
}

void CTTFont::LayOut(const char* text, CTextRunCache::Run& run) {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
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
    run.advance = pen;
    run.left = left;
    run.top = top;
    run.width = right - left;
    run.height = bottom - top;
    constexpr int32_t step = CTextRunCache::kRowStep;
    run.pitch = (run.width + step - 1) / step * step + step;
    const size_t bytes = static_cast<size_t>(run.pitch) * static_cast<size_t>(run.height);
    if (bytes > CTextRunCache::kMaxMaskBytes) {
        run.composed = false;
        return;
    }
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
            const uint8_t* source = glyph.coverage.data() + static_cast<ptrdiff_t>(gy) * glyph.width;
            uint8_t* target = run.mask + static_cast<ptrdiff_t>(y + gy) * run.pitch + x;
            for (int32_t gx = 0; gx < glyph.width; ++gx) {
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

const CTTFont::Glyph& CTTFont::FindGlyph(uint32_t codePoint) {
    if (auto it = m_Glyphs.find(codePoint); it != m_Glyphs.end()) {
        return it->second;
    }
    Glyph& glyph = m_Glyphs[codePoint];
    RenderGlyph(codePoint, glyph);
    return glyph;
}

void CTTFont::RenderGlyph(uint32_t codePoint, Glyph& glyph) {
    // Control characters take no room; a single-line text has no use for them.
    if (codePoint < 0x20) {
        return;
    }
    const FT_UInt index = FT_Get_Char_Index(m_pFace, codePoint);
    // Outlines give the grey coverage the canvas blends; a font without them may still have
    // bitmaps at this size.
    if (FT_Load_Glyph(m_pFace, index, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0 &&
        FT_Load_Glyph(m_pFace, index, FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL) != 0) {
        return;
    }
    const FT_GlyphSlot slot = m_pFace->glyph;
    glyph.advance = static_cast<int32_t>((slot->advance.x + 32) >> 6);
    const FT_Bitmap& bitmap = slot->bitmap;
    if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) {
        return;
    }
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<int32_t>(bitmap.width);
    glyph.height = static_cast<int32_t>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * static_cast<size_t>(glyph.height));
    const int32_t pitch = bitmap.pitch;
    const unsigned grays = bitmap.num_grays > 1 ? bitmap.num_grays - 1 : 255;
    for (int32_t y = 0; y < glyph.height; ++y) {
        // A negative pitch means the buffer starts with the bottom row.
        const int32_t row = pitch >= 0 ? y : glyph.height - 1 - y;
        const unsigned char* source =
            bitmap.buffer + static_cast<ptrdiff_t>(row) * (pitch >= 0 ? pitch : -pitch);
        uint8_t* target = glyph.coverage.data() + static_cast<size_t>(y) * static_cast<size_t>(glyph.width);
        for (int32_t x = 0; x < glyph.width; ++x) {
            if (bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
                target[x] = ((source[x >> 3] >> (7 - (x & 7))) & 1) != 0 ? 255 : 0;
            } else {
                target[x] = static_cast<uint8_t>(source[x] * 255u / grays);
            }
        }
    }
}

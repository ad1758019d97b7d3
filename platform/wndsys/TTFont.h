#pragma once

#include "platform/wndsys/GlyphAtlas.h"
#include "platform/wndsys/TextRunCache.h"
#include "toolkit/ITTFont.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <memory>
#include <vector>

struct FT_FaceRec_;

// A FreeType face at one pixel size. A line reaches from the face's ascender to its descender at
// that size, rounded out to whole pixels (16 for WenQuanYi Zen Hei at 12), so that every glyph of
// the face lies within GetHeight; the baseline lies at the ascender below the top. Glyphs are
// rendered once (hinted, 8-bit coverage) and kept in an atlas of a fixed number, so that measuring
// and drawing a text whose characters were seen recently renders nothing, and drawing any text
// allocates nothing once the atlas is taken: FreeType's own blocks are kept and handed out again.
class WNDSYS_API CTTFont final : public ITTFont {
public:
    // Null when the file is missing, has no face of that index (a collection holds several), has no
    // Unicode character map or cannot be set to that size.
    static std::unique_ptr<CTTFont> Open(const char* path, int32_t pixelSize, int32_t faceIndex = 0);
    ~CTTFont();
    CTTFont(const CTTFont&) = delete;
    CTTFont& operator=(const CTTFont&) = delete;

    int32_t GetHeight() override;
    int32_t GetTextWidth(const char* text) override;
    void RenderText(const char* text, IGlyphSink* sink) override;

    // The text laid out in one coverage mask, kept for later calls; null when the text is too long
    // to keep. A run that is not composed is drawn through RenderText.
    const CTextRunCache::Run* FindRun(const char* text);

private:
    // A glyph as drawn: from the atlas, or the oversize one.
    struct Glyph {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t advance = 0;
        const uint8_t* coverage = nullptr;
    };
    class Library;

    CTTFont(std::shared_ptr<Library> library, FT_FaceRec_* face, int32_t pixelSize);
    static std::shared_ptr<Library> SharedLibrary();
    // The coverage stays valid while fewer than CGlyphAtlas::kProtected others are looked up,
    // except one too large for a cell (oversize is then set), which is valid until the next lookup.
    Glyph FindGlyph(uint32_t codePoint, bool* oversize = nullptr);
    // Renders into the claimed cell; false when the glyph does not fit it. With storage, into that
    // instead, and the glyph is filled.
    bool RenderGlyph(uint32_t codePoint, CGlyphAtlas::Glyph* cell, Glyph& glyph,
                     std::vector<uint8_t>* storage);
    void LayOut(const char* text, CTextRunCache::Run& run);

    // Every font holds the library, so that it goes only after the last face.
    std::shared_ptr<Library> m_pLibrary;
    FT_FaceRec_* m_pFace;
    int32_t m_nAscender;
    int32_t m_nHeight;
    // Taken by the first glyph looked up. A cell of three quarters of a line's height squared
    // holds every glyph of WenQuanYi Zen Hei (14 x 13 at most at 12 pixels, in 192 bytes); a
    // larger glyph is rendered again into m_OversizeCoverage whenever it is asked for.
    std::unique_ptr<CGlyphAtlas> m_pAtlas;
    std::vector<uint8_t> m_OversizeCoverage;
    CTextRunCache m_Runs;
};

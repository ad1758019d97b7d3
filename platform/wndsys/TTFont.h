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
    using Glyph = CGlyphAtlas::Glyph;
    class Library;

    CTTFont(std::shared_ptr<Library> library, FT_FaceRec_* face, int32_t pixelSize);
    static std::shared_ptr<Library> SharedLibrary();
    // The glyph stays valid while fewer than CGlyphAtlas::kGlyphs others are looked up, except one
    // too large for a cell (oversize is then set), which is valid until the next lookup.
    const Glyph& FindGlyph(uint32_t codePoint, bool* oversize = nullptr);
    // False when the glyph does not fit its cell; with storage, the coverage goes there instead.
    bool RenderGlyph(uint32_t codePoint, Glyph& glyph, std::vector<uint8_t>* storage);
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
    Glyph m_Oversize;
    std::vector<uint8_t> m_OversizeCoverage;
    CTextRunCache m_Runs;
};

#pragma once

#include "platform/wndsys/TextRunCache.h"
#include "toolkit/ITTFont.h"
#include "toolkit/WndSysApi.h"

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;

// A FreeType face at one pixel size. A line reaches from the face's ascender to its descender at
// that size, rounded out to whole pixels (16 for WenQuanYi Zen Hei at 12), so that every glyph of
// the face lies within GetHeight; the baseline lies at the ascender below the top. Glyphs are
// rendered once (hinted, 8-bit coverage) and kept, so that measuring and drawing a text whose
// characters were seen before allocates nothing.
class WNDSYS_API CTTFont final : public ITTFont {
public:
    // Null when the file is missing, has no Unicode character map or cannot be set to that size.
    static std::unique_ptr<CTTFont> Open(const char* path, int32_t pixelSize);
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
    struct Glyph {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t advance = 0;
        std::vector<uint8_t> coverage;
    };
    class Library;

    CTTFont(std::shared_ptr<Library> library, FT_FaceRec_* face, int32_t pixelSize);
    static std::shared_ptr<Library> SharedLibrary();
    const Glyph& FindGlyph(uint32_t codePoint);
    void RenderGlyph(uint32_t codePoint, Glyph& glyph);
    void LayOut(const char* text, CTextRunCache::Run& run);

    // Every font holds the library, so that it goes only after the last face.
    std::shared_ptr<Library> m_pLibrary;
    FT_FaceRec_* m_pFace;
    int32_t m_nAscender;
    int32_t m_nHeight;
    std::unordered_map<uint32_t, Glyph> m_Glyphs;
    CTextRunCache m_Runs;
};

#pragma once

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
// rendered once (hinted, 8-bit coverage) and kept, up to a fixed number, so that measuring and
// drawing a text whose characters were seen recently allocates nothing and a session of any
// length holds the same memory.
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
    struct Glyph {
        int32_t left = 0;
        int32_t top = 0;
        int32_t width = 0;
        int32_t height = 0;
        int32_t advance = 0;
        uint8_t* coverage = nullptr;
        uint32_t codePoint = 0;
        // The hash chain, and the order of use with the latest first.
        int32_t next = -1;
        int32_t newer = -1;
        int32_t older = -1;
        bool linked = false;
    };
    class Library;

    CTTFont(std::shared_ptr<Library> library, FT_FaceRec_* face, int32_t pixelSize);
    static std::shared_ptr<Library> SharedLibrary();
    // The glyph stays valid until the next call: a glyph may give up its slot to a newer one.
    const Glyph& FindGlyph(uint32_t codePoint);
    // False when the glyph does not fit its slot; with storage, the coverage goes there instead.
    bool RenderGlyph(uint32_t codePoint, Glyph& glyph, std::vector<uint8_t>* storage);
    int32_t ClaimGlyph();
    void DetachGlyph(int32_t index);
    void MakeNewestGlyph(int32_t index);
    void MakeOldestGlyph(int32_t index);
    void LayOut(const char* text, CTextRunCache::Run& run);

    // Every font holds the library, so that it goes only after the last face.
    std::shared_ptr<Library> m_pLibrary;
    FT_FaceRec_* m_pFace;
    int32_t m_nAscender;
    int32_t m_nHeight;
    // A fixed number of glyphs, each with a slot of coverage that any glyph of the face at this
    // size fits in (a larger one is rendered again into m_Oversize whenever it is asked for); when
    // every slot is taken the glyph used longest ago gives up its own. All of it is taken once.
    static constexpr int32_t kGlyphSlots = 1024;
    static constexpr int32_t kGlyphBuckets = 2 * kGlyphSlots;
    size_t m_nSlotBytes = 0;
    std::vector<Glyph> m_Glyphs;
    std::vector<int32_t> m_GlyphBuckets;
    std::vector<uint8_t> m_Coverage;
    int32_t m_nGlyphsUsed = 0;
    int32_t m_nNewestGlyph = -1;
    int32_t m_nOldestGlyph = -1;
    Glyph m_Oversize;
    std::vector<uint8_t> m_OversizeCoverage;
    CTextRunCache m_Runs;
};

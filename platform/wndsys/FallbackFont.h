#pragma once

#include "toolkit/ITTFont.h"
#include "toolkit/WndSysApi.h"

#include <array>
#include <cstdint>

// The font the toolkit draws with when no font file is installed: every character an outlined box
// of full coverage, so that text stays visible and measurable. A line is 12 pixels high; an ASCII
// character is 6 pixels wide, any other character (and a byte that is not GBK) 12. A space takes
// its room and draws nothing; control characters take none.
class WNDSYS_API CFallbackFont final : public ITTFont {
public:
    CFallbackFont();
    ~CFallbackFont();

    int32_t GetHeight() override;
    int32_t GetTextWidth(const char* text) override;
    void RenderText(const char* text, IGlyphSink* sink) override;

private:
    enum : int32_t {
        kLineHeight = 12,
        kNarrowAdvance = 6,
        kWideAdvance = 12,
        // The box leaves a column between characters and a row above and below.
        kBoxTop = 1,
        kBoxHeight = kLineHeight - 2,
        kNarrowBox = kNarrowAdvance - 1,
        kWideBox = kWideAdvance - 1,
    };

    static int32_t Advance(uint32_t codePoint);

    std::array<uint8_t, kNarrowBox * kBoxHeight> m_NarrowBox;
    std::array<uint8_t, kWideBox * kBoxHeight> m_WideBox;
};

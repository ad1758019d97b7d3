/*
 * Measures and draws text as outlined boxes, using two coverage bitmaps filled once in the
 * constructor. GetTextWidth and RenderText walk the text with the same decoder and the same
 * Advance, so the measured width is where the pen ends.
 */
#include "platform/wndsys/FallbackFont.h"

#include "platform/wndsys/GbkDecoder.h"

#include <cstddef>

namespace {

template <size_t N> void OutlineBox(std::array<uint8_t, N>& coverage, int32_t width, int32_t height) {
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1;
            coverage[static_cast<size_t>(y * width + x)] = edge ? 255 : 0;
        }
    }
}

} // namespace

CFallbackFont::CFallbackFont() {
    OutlineBox(m_NarrowBox, kNarrowBox, kBoxHeight);
    OutlineBox(m_WideBox, kWideBox, kBoxHeight);
}

CFallbackFont::~CFallbackFont() = default;

int32_t CFallbackFont::GetHeight() {
    return kLineHeight;
}

int32_t CFallbackFont::Advance(uint32_t codePoint) {
    // Zero matches neither box in RenderText, so control characters are not drawn either.
    if (codePoint < 0x20) {
        return 0;
    }
    return codePoint < 0x80 ? kNarrowAdvance : kWideAdvance;
}

int32_t CFallbackFont::GetTextWidth(const char* text) {
    int32_t width = 0;
    if (text == nullptr) {
        return width;
    }
    // The loop has no step of its own: DecodeGbk moves p on. An ASCII letter followed by one
    // Chinese character measures 6 + 12 = 18.
    for (const char* p = text; *p != '\0';) {
        width += Advance(wndsys::DecodeGbk(p));
    }
    return width;
}

void CFallbackFont::RenderText(const char* text, IGlyphSink* sink) {
    if (text == nullptr || sink == nullptr) {
        return;
    }
    int32_t pen = 0;
    for (const char* p = text; *p != '\0';) {
        const uint32_t codePoint = wndsys::DecodeGbk(p);
        const int32_t advance = Advance(codePoint);
        // The advance doubles as the choice of box; a space draws none but still moves the pen.
        if (advance == kNarrowAdvance && codePoint != ' ') {
            sink->OnGlyph(pen, kBoxTop, kNarrowBox, kBoxHeight, m_NarrowBox.data(), kNarrowBox);
        } else if (advance == kWideAdvance) {
            sink->OnGlyph(pen, kBoxTop, kWideBox, kBoxHeight, m_WideBox.data(), kWideBox);
        }
        pen += advance;
    }
}

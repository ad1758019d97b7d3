#pragma once

#include <cstdint>

// Receives the glyphs of a text: 8-bit coverage, x and y relative to the text's top-left corner.
class IGlyphSink {
public:
    virtual void OnGlyph(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t* coverage,
                         int32_t pitch) = 0;

protected:
    ~IGlyphSink() = default;
};

// A scalable font. Texts are GBK.
class ITTFont {
public:
    // The height of a line in pixels.
    virtual int32_t GetHeight() = 0;
    virtual int32_t GetTextWidth(const char* text) = 0;
    // Hands every glyph of the text to the sink, left to right.
    virtual void RenderText(const char* text, IGlyphSink* sink) = 0;

protected:
    ~ITTFont() = default;
};

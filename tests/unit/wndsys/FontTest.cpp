/*
 * Checks text handling from GBK bytes to pixels: bytes decode to code points, a font turns them
 * into widths and glyph boxes, and a canvas draws them on a surface. Fonts hand their glyphs to a
 * sink, and the two sinks here keep either the boxes or a sum of coverage. The fallback font is
 * held to exact numbers. The font from GetToolkitFont may or may not be that fallback, so its
 * tests compare widths, heights and positions with one another instead.
 */
#include "platform/wndsys/FallbackFont.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/GbkDecoder.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "support/AllocationCounter.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

struct GlyphBox {
    int32_t x, y, width, height;
    // Lets whole vectors of boxes be compared at once, position and size together, in drawing
    // order.
    bool operator==(const GlyphBox&) const = default;
};

// Keeps the boxes in the order they are drawn, which the column test needs to pick out the last
// three glyphs of a line.
class RecordingSink final : public IGlyphSink {
public:
    void OnGlyph(int32_t x, int32_t y, int32_t width, int32_t height, const uint8_t*, int32_t) override {
        boxes.push_back({x, y, width, height});
    }
    std::vector<GlyphBox> boxes;
};

// Sums coverage without allocating, so that it can run inside an allocation count.
class CoverageSink final : public IGlyphSink {
public:
    void OnGlyph(int32_t, int32_t, int32_t width, int32_t height, const uint8_t* coverage,
                 int32_t pitch) override {
        for (int32_t y = 0; y < height; ++y) {
            for (int32_t x = 0; x < width; ++x) {
                // Rows are pitch bytes apart, which need not equal the glyph's width.
                total += coverage[y * pitch + x];
            }
        }
    }
    uint64_t total = 0;
};

TEST(GbkDecoder, DecodesOrReplacesOneByte) {
    struct Case {
        const char* label;
        std::string bytes;
        uint32_t codePoint;
        // How far the decoder moves the caller's pointer. After a broken pair it is 1, so the
        // second byte is read again as a character of its own; a well-formed but unassigned pair
        // takes both bytes.
        ptrdiff_t consumed;
    };
    // The lead byte at the end is followed by the string's terminator, which must not be consumed,
    // or a caller's loop would run past the end. The 0x80 case is split into two literals because
    // the hex escape would otherwise take in the A.
    const Case cases[] = {
        {"ASCII", "A", 'A', 1},
        {"a CJK character", test::Gbk("中"), 0x4E2D, 2},
        {"a full-width sign", "\xa3\xa1", 0xFF01, 2},
        {"a pair in the first lead row", "\x81\x40", 0x4E02, 2},
        {"a lead byte before a space", "\x81 ", 0xFFFD, 1},
        {"a lead byte before 0x7F", "\x81\x7f", 0xFFFD, 1},
        {"a lead byte at the end", "\xb0", 0xFFFD, 1},
        {"0x80 starts nothing",
         "\x80"
         "A",
         0xFFFD, 1},
        {"0xFF starts nothing", "\xff", 0xFFFD, 1},
        {"a well-formed pair GBK does not assign", "\xa1\xa0", 0xFFFD, 2},
    };
    for (const Case& c : cases) {
        const char* p = c.bytes.c_str();
        EXPECT_EQ(wndsys::DecodeGbk(p), c.codePoint) << c.label;
        EXPECT_EQ(p - c.bytes.c_str(), c.consumed) << c.label;
    }
}

TEST(FallbackFont, HasFixedMetrics) {
    CFallbackFont font;
    EXPECT_EQ(font.GetHeight(), 12);
    const std::string cjk = test::Gbk("中文");
    struct Case {
        std::string text;
        int32_t width;
    };
    // Half-width characters advance 6 pixels, Chinese and replacement characters 12, a tab
    // nothing. So "\x81 " is one replacement and a space, 12 + 6 = 18, and "\xff\x80" is two
    // replacements, 24.
    const Case cases[] = {
        {"", 0},         {"A", 6},      {"Team 1", 36},   {cjk, 24},
        {"A" + cjk, 30}, {"\x81 ", 18}, {"\xff\x80", 24}, {"\t", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(font.GetTextWidth(c.text.c_str()), c.width) << c.text;
    }
    EXPECT_EQ(font.GetTextWidth(nullptr), 0);
}

TEST(FallbackFont, DrawsABoxACharacterAndNothingForSpace) {
    CFallbackFont font;
    RecordingSink sink;
    font.RenderText(("A " + test::Gbk("中") + "b").c_str(), &sink);
    // Each box is one pixel narrower than its advance, which leaves a gap between neighbours. A
    // starts at 0, the space moves on to 12 without a box, and the Chinese character's 12 pixels
    // put b at 24.
    const std::vector<GlyphBox> expected{{0, 1, 5, 10}, {12, 1, 11, 10}, {24, 1, 5, 10}};
    EXPECT_EQ(sink.boxes, expected);
}

class ToolkitFont : public ::testing::Test {
protected:
    ITTFont* m_pFont = wndsys::GetToolkitFont(wndsys::kDefaultFontSize);
};

TEST_F(ToolkitFont, IsMadeOnceASizeAndClamped) {
    ASSERT_NE(m_pFont, nullptr);
    EXPECT_EQ(wndsys::GetToolkitFont(wndsys::kDefaultFontSize), m_pFont);
    // Equal pointers show that sizes are clamped before the font is looked up: -4 shares the font
    // of 6, and 500 that of 64.
    EXPECT_EQ(wndsys::GetToolkitFont(-4), wndsys::GetToolkitFont(6));
    EXPECT_EQ(wndsys::GetToolkitFont(500), wndsys::GetToolkitFont(64));
    // The fallback font has one fixed height, so a larger size would not make it taller.
    if (dynamic_cast<CFallbackFont*>(m_pFont) == nullptr) {
        EXPECT_GT(wndsys::GetToolkitFont(24)->GetHeight(), m_pFont->GetHeight());
        EXPECT_GE(m_pFont->GetHeight(), wndsys::kDefaultFontSize);
    }
}

TEST_F(ToolkitFont, WidthIsTheSumOfTheCharacters) {
    // "\x81" stands before "7" because 0x37 cannot be the second byte of a pair. Before a letter
    // such as "A" (0x41) it would join it into one character, and the sum would no longer hold.
    const std::string characters[] = {"T", "e", "a", "m", " ", test::Gbk("队"), test::Gbk("伍"), "\x81", "7"};
    std::string text;
    int32_t sum = 0;
    for (const std::string& c : characters) {
        const int32_t width = m_pFont->GetTextWidth(c.c_str());
        EXPECT_GE(width, c == " " ? 1 : 2) << c;
        text += c;
        sum += width;
    }
    EXPECT_EQ(m_pFont->GetTextWidth(text.c_str()), sum);
    EXPECT_GT(m_pFont->GetTextWidth(test::Gbk("中文").c_str()), m_pFont->GetTextWidth("A"));
    EXPECT_EQ(m_pFont->GetTextWidth(""), 0);
    EXPECT_EQ(m_pFont->GetTextWidth(nullptr), 0);
}

TEST_F(ToolkitFont, BrokenByteIsOneReplacementCharacter) {
    // The space after the broken lead byte is read again on its own, so it keeps its width.
    const int32_t whole = m_pFont->GetTextWidth("A\x81 B");
    EXPECT_EQ(whole,
              m_pFont->GetTextWidth("A") + m_pFont->GetTextWidth("\x81") + m_pFont->GetTextWidth(" B"));
    EXPECT_EQ(m_pFont->GetTextWidth("A\x81"), m_pFont->GetTextWidth("A") + m_pFont->GetTextWidth("\x81"));
}

TEST_F(ToolkitFont, DrawsWithinTheTextBox) {
    const std::string text = "Team " + test::Gbk("队伍") + " 12";
    const int32_t width = m_pFont->GetTextWidth(text.c_str());
    const int32_t height = m_pFont->GetHeight();
    // The 20-pixel margin on every side gives glyphs that spill out of the measured box somewhere
    // to show.
    CSurface surface(width + 40, height + 40);
    CSurfaceCanvas canvas(surface);
    canvas.DrawText(m_pFont, text.c_str(), 20, 20, 0xFFFF, nullptr, 0);
    int inside = 0;
    int outside = 0;
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            if (surface.GetPixel(x, y) != 0) {
                const bool within = x >= 20 && x < 20 + width && y >= 20 && y < 20 + height;
                ++(within ? inside : outside);
            }
        }
    }
    // More lit pixels than the text is wide, so a few stray dots do not pass for text.
    EXPECT_GT(inside, width) << "text shows";
    EXPECT_EQ(outside, 0);
}

// The recruit board lays its lines out in byte columns (name at byte 0, condition at 21, members at
// 46) under a heading laid out the same way; the columns line up only when a Chinese character is
// exactly two half-width characters wide and every half-width character is as wide as another.
TEST_F(ToolkitFont, ByteColumnsLineUpInMixedText) {
    // Pads with spaces to a count of GBK bytes, not characters. Text that is already longer stays
    // whole, since cutting it could split a two-byte character.
    const auto pad = [](const std::string& utf8, size_t bytes) {
        std::string gbk = test::Gbk(utf8);
        gbk.resize(std::max(gbk.size(), bytes), ' ');
        return gbk;
    };
    const std::string heading = pad("队伍名称", 21) + pad("招募条件", 25) + test::Gbk("人数");
    const std::string lines[] = {
        pad("a一起打怪一起打怪一起", 21) + pad("位置1:40级--45级的大法师", 25) + "3/5",
        pad("夜猎小队", 21) + pad("20级--40级的刺客", 25) + "2/5",
        pad("Team Lin", 21) + pad("iii WWW mmm", 25) + "4/5",
        pad("天下第一帮", 21) + pad("1级--120级的法师", 25) + "1/5",
    };
    const int32_t narrow = m_pFont->GetTextWidth("0");
    ASSERT_GT(narrow, 0);
    const int32_t column = m_pFont->GetTextWidth(heading.substr(0, 46).c_str());
    // Eight Chinese characters at two widths each and 30 spaces make 16 + 30 = 46 narrow widths.
    EXPECT_EQ(column, 46 * narrow);
    EXPECT_EQ(m_pFont->GetTextWidth(heading.substr(0, 21).c_str()), 21 * narrow);
    for (const std::string& line : lines) {
        // 21 + 25 + 3 bytes. A cell too long for its column would make the line longer and shift
        // the cuts below.
        ASSERT_EQ(line.size(), 49u) << line;
        EXPECT_EQ(m_pFont->GetTextWidth(line.substr(0, 21).c_str()), 21 * narrow) << line;
        EXPECT_EQ(m_pFont->GetTextWidth(line.substr(0, 46).c_str()), column) << line;
        // The member count's glyphs are the last three drawn; drawn in the line, they must stand
        // where they stand alone, moved right by the heading's column.
        RecordingSink inLine;
        m_pFont->RenderText(line.c_str(), &inLine);
        RecordingSink alone;
        m_pFont->RenderText(line.substr(46).c_str(), &alone);
        ASSERT_EQ(alone.boxes.size(), 3u);
        ASSERT_GE(inLine.boxes.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            const GlyphBox& drawn = inLine.boxes[inLine.boxes.size() - 3 + i];
            EXPECT_EQ(drawn.x, alone.boxes[i].x + column) << line;
        }
    }
}

TEST_F(ToolkitFont, SeenCharactersAllocateNothing) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    const std::string text = test::Gbk("队长 Lin 的队伍");
    // Measuring once first lets the font prepare these characters. The counted part then both
    // measures and draws, so drawing may not allocate either.
    m_pFont->GetTextWidth(text.c_str());
    CoverageSink sink;
    test::AllocationScope scope;
    const int32_t width = m_pFont->GetTextWidth(text.c_str());
    m_pFont->RenderText(text.c_str(), &sink);
    EXPECT_EQ(scope.Count(), 0u);
    EXPECT_GT(width, 0);
    // Shows that glyphs with ink really reached the sink, as drawing nothing would also allocate
    // nothing.
    EXPECT_GT(sink.total, 0u);
}

} // namespace

/*
 * Checks the conversions between GBK bytes, the trace's readable text and UTF-8, and the helpers
 * that step through, cut or format such data. The cases share no state: each hands literal input
 * to a free function and compares what comes back. Readable GBK input is built from UTF-8 literals
 * by the test support and joined with raw bytes where malformed text is wanted.
 */
#include "sandbox/text/Gbk.h"
#include "support/Bytes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(GbkToTrace, EscapesAndDecodes) {
    struct Case {
        const char* label;
        std::string gbk;
        std::string expected;
    };
    // The control-byte row gives its length, since a string built from the bare literal would end
    // at the NUL and lose the third byte.
    const Case cases[] = {
        {"escapes", "a\"b\\c\r\n", R"(a\"b\\c\r\n)"},
        {"other control bytes", std::string("\x01\x1f\0", 3), R"(\x01\x1f\x00)"},
        {"double-byte text between ASCII", "<" + test::Gbk("林风") + ">", "<林风>"},
        {"a lead byte at the end", "a\x81", R"(a\x81)"},
        {"a lead byte before a byte that cannot follow it", "\x81 ", R"(\x81 )"},
        {"a lead byte before a quote", "\x81\"", R"(\x81\")"},
        {"bytes that never start a character", "\x80\xff", R"(\x80\xff)"},
        {"a well-formed pair that GBK does not assign", "\xa1\xa0" + test::Gbk("风"), R"(\xa1\xa0风)"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sandbox::GbkToTrace(c.gbk), c.expected) << c.label;
    }
    EXPECT_EQ(sandbox::QuoteGbk("\"x\""), R"("\"x\"")");
}

// Every cut and every step through a text goes by this rule, so a malformed byte is a character
// of its own wherever the sandbox meets it.
TEST(GbkRule, APairIsALeadByteBeforeATrailByte) {
    struct Case {
        const char* label;
        std::string text;
        size_t length; // of the character at 0
        size_t cutAt3; // CutGbk(text, 3).size()
    };
    // In the 0x7F row, 0x81 and 0x7F are one character each and the pair after them needs bytes 2
    // and 3, so a cut at 3 keeps only 2 bytes.
    const Case cases[] = {
        {"ASCII", "abcd", 1, 3},
        {"two-byte characters", test::Gbk("林风"), 2, 2},
        {"a lead byte before the lowest trail byte", "\x81\x40\x81\x40", 2, 2},
        {"a lead byte before 0x7F", "\x81\x7f\x81\x40", 1, 2},
        {"a lead byte before ASCII below 0x40", "\xfe\x31\xfe\xfe", 1, 2},
        {"0xFF leads nothing", "\xff\xb7\xe7\x41", 1, 3},
        {"0x80 leads nothing", "\x80\xb7\xe7", 1, 3},
        {"a lead byte before 0xFF", "\xb7\xff\x41", 1, 3},
        {"a lead byte at the end", "\xb7", 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(sandbox::GbkCharLength(c.text, 0), c.length) << c.label;
        EXPECT_EQ(sandbox::CutGbk(c.text, 3), std::string_view(c.text).substr(0, c.cutAt3)) << c.label;
    }
    EXPECT_EQ(sandbox::CutGbk("", 3), "");
    EXPECT_EQ(sandbox::CutGbk(test::Gbk("林"), 1), "") << "half a character is left out";
}

TEST(Utf8ToGbk, ConvertsOrRefuses) {
    EXPECT_EQ(sandbox::Utf8ToGbk("您"), std::string("\xc4\xfa"));
    EXPECT_EQ(sandbox::Utf8ToGbk("\xe6\x9e"), std::nullopt) << "a cut UTF-8 sequence";
}

TEST(FixedField, StopsAtNulOrWidth) {
    // One byte wider than the field and filled throughout, so reading past the width of 32 would
    // return a 33rd 'n'.
    char field[33];
    std::memset(field, 'n', sizeof(field));
    EXPECT_EQ(sandbox::FixedField(field, 32), std::string(32, 'n')) << "a full field has no NUL";
    field[5] = '\0';
    EXPECT_EQ(sandbox::FixedField(field, 32), "nnnnn");
}

TEST(FormatObjectId, HalvesOrNone) {
    // Only both halves at 0xFFFFFFFF mean no object; one such half is still printed, as an
    // unsigned number.
    EXPECT_EQ(sandbox::FormatObjectId(11, 0), "11:0");
    EXPECT_EQ(sandbox::FormatObjectId(0xFFFFFFFF, 0), "4294967295:0");
    EXPECT_EQ(sandbox::FormatObjectId(0xFFFFFFFF, 0xFFFFFFFF), "none");
}

} // namespace

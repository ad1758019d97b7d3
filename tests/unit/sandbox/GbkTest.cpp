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

TEST(Utf8ToGbk, ConvertsOrRefuses) {
    EXPECT_EQ(sandbox::Utf8ToGbk("您"), std::string("\xc4\xfa"));
    EXPECT_EQ(sandbox::Utf8ToGbk("\xe6\x9e"), std::nullopt) << "a cut UTF-8 sequence";
}

TEST(FixedField, StopsAtNulOrWidth) {
    char field[33];
    std::memset(field, 'n', sizeof(field));
    EXPECT_EQ(sandbox::FixedField(field, 32), std::string(32, 'n')) << "a full field has no NUL";
    field[5] = '\0';
    EXPECT_EQ(sandbox::FixedField(field, 32), "nnnnn");
}

TEST(FormatObjectId, HalvesOrNone) {
    EXPECT_EQ(sandbox::FormatObjectId(11, 0), "11:0");
    EXPECT_EQ(sandbox::FormatObjectId(0xFFFFFFFF, 0), "4294967295:0");
    EXPECT_EQ(sandbox::FormatObjectId(0xFFFFFFFF, 0xFFFFFFFF), "none");
}

} // namespace

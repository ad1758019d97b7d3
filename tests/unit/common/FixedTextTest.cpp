#include "common/FixedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FixedText, AFieldWithoutNulIsReadToItsWidth) {
    char field[32];
    std::memset(field, 'a', sizeof(field));
    EXPECT_EQ(FieldLength(field), 32u);
    field[5] = '\0';
    EXPECT_EQ(FieldLength(field), 5u);
}

TEST(FixedText, CopyToFieldCutsAtTheWidthAndPadsWithNuls) {
    char field[32];
    std::memset(field, 'x', sizeof(field));
    CopyToField(field, "abc");
    EXPECT_EQ(std::string(field, 4), std::string("abc\0", 4));
    EXPECT_EQ(field[31], '\0');

    const std::string longName(40, 'n');
    CopyToField(field, longName.c_str());
    EXPECT_EQ(std::string(field, 32), std::string(32, 'n'));
}

TEST(LineBuffer, NeverHoldsMoreThan255BytesAndNeverSplitsACharacter) {
    // 128 double-byte characters: 256 bytes. The line keeps 127 of them (254 bytes), not half of one.
    std::string text;
    for (int i = 0; i < 128; ++i) {
        text += "\xC4\xFA";
    }
    CLineBuffer line;
    line.Append(text.c_str());
    EXPECT_EQ(line.Length(), 254u);
    EXPECT_EQ(static_cast<unsigned char>(line.Text()[253]), 0xFA);
    EXPECT_EQ(line.Text()[254], '\0');

    CLineBuffer ascii;
    ascii.Append(std::string(300, 'a').c_str()).Append("more");
    EXPECT_EQ(ascii.Length(), 255u);
}

TEST(LineBuffer, BytesStopAtAnEmbeddedNulAndFieldsAtTheirWidth) {
    const uint8_t bytes[] = {'h', 'i', 0, 'x'};
    CLineBuffer line;
    line.AppendBytes(bytes, sizeof(bytes)).Append("!");
    EXPECT_STREQ(line.Text(), "hi!");

    const uint8_t leadThenNul[] = {'a', 0xC4, 0, 'x'};
    CLineBuffer cut;
    cut.AppendBytes(leadThenNul, sizeof(leadThenNul)).Append("!");
    EXPECT_STREQ(cut.Text(), "a\xC4!") << "a lead byte before a NUL does not swallow the NUL";

    char name[32];
    std::memset(name, 'z', sizeof(name));
    CLineBuffer named;
    named.AppendField(name).Append("!");
    EXPECT_EQ(std::string(named.Text()), std::string(32, 'z') + "!");
}

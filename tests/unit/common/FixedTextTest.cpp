/*
 * Pins down the byte rules for text in fixed-width fields and in the line buffer, which holds at
 * most 255 bytes. The rule behind most of the cases is that a two-byte GBK character is kept whole
 * or left out, since a stray lead byte would pair with whatever text follows it. CopyToField is
 * the exception: it copies bytes as they are and may leave half a character at the end. The tests
 * share no state, and they write GBK as hex escapes, so the results don't hang on the encoding of
 * the source.
 */
#include "common/FixedText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(FixedText, AFieldWithoutNulIsReadToItsWidth) {
    char field[32];
    std::memset(field, 'a', sizeof(field));
    // No NUL lies in the array, so the length has to stop at the array's size; a plain strlen
    // would read past it.
    EXPECT_EQ(FieldLength(field), 32u);
    field[5] = '\0';
    EXPECT_EQ(FieldLength(field), 5u);
}

TEST(FixedText, CopyToFieldCutsAtTheWidthAndPadsWithNuls) {
    char field[32];
    std::memset(field, 'x', sizeof(field));
    CopyToField(field, "abc");
    // Four bytes are compared so that the NUL after "abc" counts too. The last byte was 'x' before
    // the copy, so finding a NUL there shows that the padding runs to the end of the field.
    EXPECT_EQ(std::string(field, 4), std::string("abc\0", 4));
    EXPECT_EQ(field[31], '\0');

    const std::string longName(40, 'n');
    // 40 bytes into 32 fill the field and leave no terminator, so whoever reads it must go by its
    // width.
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
    // One-byte characters can use the 255th place, and an Append to a full line adds nothing.
    ascii.Append(std::string(300, 'a').c_str()).Append("more");
    EXPECT_EQ(ascii.Length(), 255u);
}

TEST(LineBuffer, BytesStopAtAnEmbeddedNulAndFieldsAtTheirWidth) {
    const uint8_t bytes[] = {'h', 'i', 0, 'x'};
    CLineBuffer line;
    // The count passed is 4, yet reading ends at the NUL at index 2, and the "!" lands right after
    // "hi".
    line.AppendBytes(bytes, sizeof(bytes)).Append("!");
    EXPECT_STREQ(line.Text(), "hi!");

    const uint8_t leadThenNul[] = {'a', 0xC4, 0, 'x'};
    CLineBuffer cut;
    cut.AppendBytes(leadThenNul, sizeof(leadThenNul)).Append("!");
    EXPECT_STREQ(cut.Text(), "a!") << "a lead byte before a NUL is half a character: left out";

    char name[32];
    std::memset(name, 'z', sizeof(name));
    CLineBuffer named;
    named.AppendField(name).Append("!");
    EXPECT_EQ(std::string(named.Text()), std::string(32, 'z') + "!");
}

struct WholeCase {
    const char* name;
    std::string text;
    size_t whole; // WholeLength of the whole text
};

// Bytes must be paired from the front, because 0xFA and 0xC4 can both lead and trail. In C4 FA FA
// the first two pair and the third is left alone, which gives 2; looking at the last bytes only
// could not tell. A lead before a byte that cannot trail counts as one byte by itself, so C4 31
// gives 2. That case is written as two literals because "\xC41" would be read as a single escape.
TEST(GbkText, WholeLengthEndsBetweenCharacters) {
    const WholeCase cases[] = {
        {"ascii", "abc", 3},
        {"two characters", "\xC4\xFA\xBA\xC3", 4},
        {"a lead byte last", "\xC4\xFA\xBA", 2},
        {"a lead byte alone last", "ab\xC4", 2},
        {"a lead value after a whole character, last", "\xC4\xFA\xFA", 2},
        {"an ASCII byte after a whole character", "\xC4\xFAz", 3},
        {"a lead before a byte that cannot trail",
         "\xC4"
         "1",
         2},
        {"a lead before 0x7F", "\xC4\x7F", 2},
        {"a lead that a lead follows, last", "\xC4\xC4", 2},
        {"three leads", "\xC4\xC4\xC4", 2},
        {"empty", "", 0},
    };
    for (const WholeCase& c : cases) {
        EXPECT_EQ(WholeLength(c.text.data(), c.text.size()), c.whole) << c.name;
    }
}

TEST(GbkText, ANameCutInsideACharacterLosesItsLastByteWhenJoined) {
    // One ASCII letter and sixteen characters, cut at 32 bytes: the field ends in a lead byte.
    char field[32];
    std::memset(field, 0, sizeof(field));
    field[0] = 'a';
    // Leads go to the odd places and trails to the even ones. The lead at 31 would need its trail
    // at 32, outside the field, so 1 + 15 * 2 = 31 bytes are whole.
    for (size_t i = 1; i < 32; i += 2) {
        field[i] = '\xC7';
        if (i + 1 < 32) {
            field[i + 1] = '\xE0';
        }
    }
    EXPECT_EQ(FieldLength(field), 32u);
    EXPECT_EQ(NameLength(field), 31u);
    CLineBuffer line;
    // Had the lone 0xC7 been kept, it would have paired with 0xC0 and garbled the text after the
    // name.
    line.AppendField(field).Append("\xC0\xEB");
    EXPECT_EQ(std::string(line.Text()), std::string(field, 31) + "\xC0\xEB")
        << "no byte of the text pairs with it";

    char sent[32];
    CopyToField(sent, field);
    EXPECT_EQ(std::memcmp(sent, field, 32), 0) << "an answer still carries the field as it came";
}

TEST(GbkText, OwnTextIsCopiedAndCutBetweenCharacters) {
    // Sixteen characters: 32 bytes. Into 31 bytes go fifteen of them, padded with NULs.
    std::string name;
    for (int i = 0; i < 16; ++i) {
        name += "\xC7\xE0";
    }
    char field[32];
    std::memset(field, 'x', sizeof(field));
    CopyWholeToField(field, name.c_str(), 31);
    EXPECT_EQ(std::string(field, 30), name.substr(0, 30));
    EXPECT_EQ(field[30], '\0');
    EXPECT_EQ(field[31], 'x') << "the 32nd byte is not the copy's";

    char cut[] = "ab\xC7\xE0\xC7";
    EndAtWholeCharacter(cut);
    EXPECT_STREQ(cut, "ab\xC7\xE0");
}

TEST(GbkText, AColumnThatWouldSplitACharacterBlanksItsLeadByte) {
    char line[] = "a\xC7\xE0\xC7\xE0     ";
    // The second character lies at 3 and 4. Its lead becomes a space and its trail stays, so the
    // line keeps its length and later columns do not move.
    BlankSplitCharacter(line, 4); // between the second character's bytes
    EXPECT_STREQ(line, "a\xC7\xE0 \xE0     ");
    char whole[] = "a\xC7\xE0\xC7\xE0     ";
    BlankSplitCharacter(whole, 5);
    EXPECT_STREQ(whole, "a\xC7\xE0\xC7\xE0     ") << "a column between characters changes nothing";
}

TEST(LineBuffer, ALongPieceLeavesRoomForTheFixedTextAfterIt) {
    std::string name;
    for (int i = 0; i < 200; ++i) {
        name += "\xC7\xE0";
    }
    const char* tail = "]\xB7\xA2\xB3\xF6.";
    CLineBuffer line;
    // The tail takes 6 bytes and the bracket 1, so at most 255 - 7 = 248 of the name's 400 bytes
    // can go in.
    line.Append("[").AppendLeaving(name.c_str(), std::strlen(tail)).Append(tail);
    const std::string text = line.Text();
    ASSERT_LE(text.size(), 255u);
    EXPECT_EQ(text.substr(text.size() - std::strlen(tail)), tail) << "the line keeps its end";
    // The whole length equals the size only if neither the cut name nor the join with the tail
    // left half a character.
    EXPECT_EQ(WholeLength(text.data(), text.size()), text.size());
}

// The last place of a full line is where the rule's every bound shows: a character of two bytes
// does not fit there and is left out, a byte of its own fits.
TEST(LineBuffer, AtItsLastPlaceOnlyALeadBeforeATrailIsTwoBytes) {
    const struct {
        const char* what;
        uint8_t first;
        uint8_t second;
        size_t length;
    } cases[] = {
        {"0x80 leads nothing", 0x80, 0x41, 255},  {"0x81 leads", 0x81, 0x41, 254},
        {"0xFE leads", 0xFE, 0x41, 254},          {"0xFF leads nothing", 0xFF, 0x41, 255},
        {"0x3F does not trail", 0xC4, 0x3F, 255}, {"0x40 trails", 0xC4, 0x40, 254},
        {"0x7E trails", 0xC4, 0x7E, 254},         {"0x7F does not trail", 0xC4, 0x7F, 255},
        {"0x80 trails", 0xC4, 0x80, 254},         {"0xFE trails", 0xC4, 0xFE, 254},
        {"0xFF does not trail", 0xC4, 0xFF, 255},
    };
    for (const auto& c : cases) {
        // 254 letters leave one place. A pair needs two and is dropped, giving 254; otherwise the
        // first byte goes in alone, giving 255, even when it is a lead value such as 0xC4 before
        // 0x7F.
        std::string text(254, 'a');
        text += static_cast<char>(c.first);
        text += static_cast<char>(c.second);
        CLineBuffer line;
        line.Append(text.c_str());
        EXPECT_EQ(line.Length(), c.length) << c.what;
        EXPECT_EQ(std::string(line.Text()), text.substr(0, c.length)) << c.what;
    }
}

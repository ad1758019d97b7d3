/*
 * Checks the GBK conversions in both directions, by sweeps over whole ranges of input and by
 * hand-written cases. The sweeps need iconv and are built only where _WIN32 is not defined; they
 * gather differences and assert at the end, so one run shows how far a fault spreads. The
 * hand-written cases run on every platform and, where iconv exists, hold it to the same expected
 * bytes, which guards the expectations themselves. Throughout, a conversion gives an optional
 * string, and nullopt means that the input was refused as a whole.
 */
#include "platform/gbk/GbkChar.h"
#include "platform/gbk/GbkString.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#ifndef _WIN32
#include <cerrno>
#include <iconv.h>
#endif

namespace {

std::string Hex(std::string_view bytes) {
    static const char kDigits[] = "0123456789abcdef";
    std::string out;
    for (const char c : bytes) {
        // A plain char may be signed; without the cast, bytes from 0x80 up would turn negative and
        // index outside the digits.
        const auto byte = static_cast<unsigned char>(c);
        out += out.empty() ? "" : " ";
        out += kDigits[byte >> 4];
        out += kDigits[byte & 0x0F];
    }
    return out;
}

// The brackets keep an empty result, shown as "[]", apart from a refused one.
std::string Shown(const std::optional<std::string>& bytes) {
    return bytes ? "[" + Hex(*bytes) + "]" : "refused";
}

#ifndef _WIN32

// glibc's iconv, which the table was written from and every conversion must agree with.
class Iconv {
public:
    // The target encoding comes first, as in iconv_open.
    Iconv(const char* to, const char* from) : m_Cd(iconv_open(to, from)) {}
    ~Iconv() {
        if (Ok()) {
            iconv_close(m_Cd);
        }
    }
    // A copy would hold the same descriptor, and it would be closed twice.
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    bool Ok() const { return m_Cd != reinterpret_cast<iconv_t>(-1); }

    // The whole input converted; nullopt when iconv refuses any of it or it ends inside a character.
    std::optional<std::string> Convert(std::string_view input) {
        // A call with null buffers puts the descriptor back in its initial state, so that an input
        // refused earlier cannot affect this one.
        iconv(m_Cd, nullptr, nullptr, nullptr, nullptr);
        std::string output;
        char buffer[64];
        char* in = const_cast<char*>(input.data());
        size_t inLeft = input.size();
        while (inLeft > 0) {
            char* out = buffer;
            size_t outLeft = sizeof(buffer);
            // iconv moves the input and output positions itself, so each round appends what was
            // written and goes on from where the input stopped.
            const size_t result = iconv(m_Cd, &in, &inLeft, &out, &outLeft);
            output.append(buffer, static_cast<size_t>(out - buffer));
            // E2BIG only says that the 64-byte buffer is full, and the loop goes on with an empty
            // one. Other errors, such as an invalid or incomplete sequence, refuse the whole
            // input, and what was converted so far is dropped.
            if (result == static_cast<size_t>(-1) && errno != E2BIG) {
                return std::nullopt;
            }
        }
        return output;
    }

private:
    iconv_t m_Cd;
};

// A sweep reports how many of its inputs went wrong and shows the first few.
class Mismatches {
public:
    void Add(std::string what) {
        // Only the first eight texts are kept, but the count goes on, so a broken table does not
        // flood the report.
        if (m_Shown.size() < 8) {
            m_Shown.push_back(std::move(what));
        }
        ++m_Count;
    }
    size_t Count() const { return m_Count; }
    std::string First() const {
        std::string text;
        for (const std::string& line : m_Shown) {
            text += "\n  " + line;
        }
        return text;
    }

private:
    std::vector<std::string> m_Shown;
    size_t m_Count = 0;
};

std::string CodeName(uint32_t code) {
    char name[16];
    std::snprintf(name, sizeof(name), "U+%04X", static_cast<unsigned>(code));
    return name;
}

// The lowest byte comes first: 0x4E2D gives 2D 4E 00 00, the form in which iconv writes UTF-32LE.
std::string Utf32Le(uint32_t code) {
    std::string bytes;
    for (int shift = 0; shift < 32; shift += 8) {
        bytes += static_cast<char>(code >> shift & 0xFF);
    }
    return bytes;
}

// Every byte alone and every string of two bytes decodes as iconv decodes it, and each lead and
// trail byte pair gives the code point iconv gives it, or 0 where iconv refuses it.
TEST(GbkTable, DecodesEveryByteAndPairAsIconv) {
    Iconv toUtf8("UTF-8", "GBK");
    // Naming the byte order keeps iconv from writing a byte order mark, so its output compares
    // directly with Utf32Le.
    Iconv toUtf32("UTF-32LE", "GBK");
    ASSERT_TRUE(toUtf8.Ok() && toUtf32.Ok()) << "glibc's GBK converter is missing";
    Mismatches texts;
    Mismatches pairs;
    for (unsigned first = 0; first <= 0xFF; ++first) {
        // One string of a single byte and 256 of two for each first byte: 256 * 257 = 65792 inputs
        // in all. Zero bytes are among them, so lengths must come from the strings and not from a
        // terminator.
        std::vector<std::string> inputs{std::string(1, static_cast<char>(first))};
        for (unsigned second = 0; second <= 0xFF; ++second) {
            inputs.push_back({static_cast<char>(first), static_cast<char>(second)});
        }
        for (const std::string& input : inputs) {
            const std::optional<std::string> expected = toUtf8.Convert(input);
            const std::optional<std::string> decoded = gbk::GbkToUtf8(input);
            if (decoded != expected) {
                texts.Add(Hex(input) + ": " + Shown(decoded) + ", iconv " + Shown(expected));
            }
            if (input.size() != 2) {
                continue;
            }
            const auto lead = static_cast<uint8_t>(input[0]);
            const auto trail = static_cast<uint8_t>(input[1]);
            // A pair iconv refuses gives 0, and so do bytes that cannot lead and trail.
            std::optional<std::string> utf32;
            // Two ASCII bytes are valid GBK too, but as two characters; iconv would then give two
            // code points, where DecodePair must give 0.
            if (gbk::IsLeadByte(lead) && gbk::IsTrailByte(trail)) {
                utf32 = toUtf32.Convert(input);
            }
            const uint16_t code = gbk::DecodePair(lead, trail);
            if (Utf32Le(code) != utf32.value_or(Utf32Le(0))) {
                pairs.Add(Hex(input) + ": " + CodeName(code) + ", iconv " + Shown(utf32) + " in UTF-32LE");
            }
        }
    }
    EXPECT_EQ(texts.Count(), 0u) << texts.First();
    EXPECT_EQ(pairs.Count(), 0u) << pairs.First();
}

// Every code point of the Basic Multilingual Plane but the surrogates, and a few beyond it,
// encodes to the bytes iconv writes, or to none where iconv refuses it.
TEST(GbkTable, EncodesEveryCodePointAsIconv) {
    Iconv fromUtf32("UTF-8", "UTF-32LE");
    Iconv toGbk("GBK", "UTF-8");
    ASSERT_TRUE(fromUtf32.Ok() && toGbk.Ok()) << "glibc's GBK converter is missing";
    std::vector<uint32_t> codes;
    for (uint32_t code = 0; code <= 0xFFFF; ++code) {
        // Surrogates are not characters, and iconv would refuse them, which would end the sweep at
        // the ASSERT below.
        if (code < 0xD800 || code > 0xDFFF) {
            codes.push_back(code);
        }
    }
    // The first code point past the BMP, one from further up and the last one of Unicode.
    codes.insert(codes.end(), {0x10000, 0x20000, 0x10FFFF});
    Mismatches mismatches;
    for (const uint32_t code : codes) {
        const std::optional<std::string> utf8 = fromUtf32.Convert(Utf32Le(code));
        ASSERT_TRUE(utf8) << code;
        const std::optional<std::string> expected = toGbk.Convert(*utf8);
        const std::optional<gbk::EncodedChar> encoded = gbk::EncodeCodePoint(code);
        std::optional<std::string> bytes;
        if (encoded) {
            bytes.emplace(reinterpret_cast<const char*>(encoded->bytes), encoded->size);
        }
        const std::optional<std::string> converted = gbk::Utf8ToGbk(*utf8);
        // The encoder for one code point and the one for text are both held to iconv, so a fault
        // in the UTF-8 decoding shows even where the table is right.
        if (bytes != expected || converted != expected) {
            mismatches.Add(CodeName(code) + ": " + Shown(bytes) + ", as text " + Shown(converted) +
                           ", iconv " + Shown(expected));
        }
    }
    EXPECT_EQ(mismatches.Count(), 0u) << mismatches.First();
}

#endif

struct TextCase {
    const char* label;
    std::string input;
    std::optional<std::string> expected;
};

// The same text in both encodings, used in both directions: its two CJK characters take three
// bytes each in UTF-8 and two in GBK.
const std::string kMixedUtf8 = "Team \xe9\x98\x9f\xe4\xbc\x8d 12";
const std::string kMixedGbk = "Team \xb6\xd3\xce\xe9 12";

TEST(GbkString, Utf8ToGbkConvertsOrRefuses) {
    // Overlong forms, surrogates and values past U+10FFFF are malformed UTF-8, while the last two
    // cases are well formed and fail only for want of a GBK code. The string with a NUL needs its
    // explicit length, and "a" is added separately because it would otherwise continue the hex
    // escape.
    const TextCase cases[] = {
        {"mixed ASCII and CJK", kMixedUtf8, kMixedGbk},
        {"empty", "", ""},
        {"a NUL is a character", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"the euro sign is the single byte 0x80", "\xe2\x82\xac", "\x80"},
        {"a sequence cut at the end", "a\xe9\x98", std::nullopt},
        {"a sequence cut before ASCII", std::string("\xe9\x98") + "a", std::nullopt},
        {"a continuation byte alone", "a\x80", std::nullopt},
        {"an overlong slash", "\xc0\xaf", std::nullopt},
        {"a surrogate", "\xed\xa0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xf4\x90\x80\x80", std::nullopt},
        {"a character outside GBK", "a\xea\xb0\x80", std::nullopt},
        {"a character outside the BMP", "\xf0\x9f\x98\x80", std::nullopt},
    };
#ifndef _WIN32
    Iconv reference("GBK", "UTF-8");
#endif
    for (const TextCase& c : cases) {
        // Comparing the shown forms makes a failure print hex instead of raw bytes.
        EXPECT_EQ(Shown(gbk::Utf8ToGbk(c.input)), Shown(c.expected)) << c.label;
#ifndef _WIN32
        EXPECT_EQ(Shown(reference.Convert(c.input)), Shown(c.expected)) << c.label << ", as iconv has it";
#endif
    }
}

TEST(GbkString, GbkToUtf8ConvertsOrRefuses) {
    // A bad end refuses the good characters before it as well: B6 D3 CE gives nothing, not the
    // first character. A1 A0 shows that fitting byte ranges are not enough, since the pair must
    // also be assigned.
    const TextCase cases[] = {
        {"mixed ASCII and CJK", kMixedGbk, kMixedUtf8},
        {"empty", "", ""},
        {"the single byte 0x80 is the euro sign", "\x80", "\xe2\x82\xac"},
        {"0xFF is no character", "a\xff", std::nullopt},
        {"a lone lead byte at the end", "\xb6\xd3\xce", std::nullopt},
        {"a lead byte before a byte that cannot trail", "\xb6 a", std::nullopt},
        {"a lead byte before 0x7F", "\xb6\x7f", std::nullopt},
        {"a pair GBK does not assign", "\xa1\xa0", std::nullopt},
    };
#ifndef _WIN32
    Iconv reference("UTF-8", "GBK");
#endif
    for (const TextCase& c : cases) {
        EXPECT_EQ(Shown(gbk::GbkToUtf8(c.input)), Shown(c.expected)) << c.label;
#ifndef _WIN32
        EXPECT_EQ(Shown(reference.Convert(c.input)), Shown(c.expected)) << c.label << ", as iconv has it";
#endif
    }
}

} // namespace

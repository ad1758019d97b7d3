// Scenario lines into statements, and the values scenarios write.

#include "sandbox/worldfile/Lexer.h"
#include "sandbox/worldfile/Arguments.h"

#include <gtest/gtest.h>

using sandbox::Lex;

namespace {

// One scenario line and the single statement Lex has to make of it. The words are those after the
// keyword, in order. A bare word has an empty first half, which is also the key the lexer has to
// give it.
struct WordCase {
    const char* line;
    const char* keyword;
    // Each word as key=value when it is a pair, as its text when it is bare.
    std::vector<std::pair<std::string, std::string>> words;
    // The line after its keyword as it was written: quotes, backslashes and the blanks between
    // words stay, while the comment and the blanks before it go. The second row's four blanks
    // between words are cut to nothing here, so a change that rebuilt this text from the parsed
    // words would fail.
    const char* rest;
};

} // namespace

TEST(Lexer, SplitsWordsResolvesQuotesAndDropsComments) {
    // A '#' inside quotes is text, but outside them it starts a comment even without a blank
    // before it: x="#"y#c gives x the value #y. The first '=' outside quotes splits a pair, so
    // k=v=w gives v=w. A backslash escapes inside quotes and is plain text outside them, as in
    // path=C:\x.
    const WordCase cases[] = {
        {"recv TeamInfo team=501 members=1001,1002",
         "recv",
         {{"", "TeamInfo"}, {"team", "501"}, {"members", "1001,1002"}},
         "TeamInfo team=501 members=1001,1002"},
        {"  char\trole=1   name=\"a b\"   # the second",
         "char",
         {{"role", "1"}, {"name", "a b"}},
         "role=1   name=\"a b\""},
        {R"(set name="say \"hi\" \\ ok")",
         "set",
         {{"name", R"(say "hi" \ ok)"}},
         R"(name="say \"hi\" \\ ok")"},
        {"profession 1 \"战 士#\"", "profession", {{"", "1"}, {"", "战 士#"}}, "1 \"战 士#\""},
        {"a x=\"#\"y#c", "a", {{"x", "#y"}}, "x=\"#\"y"},
        // A quoted key is no key, and a word without a key before its '=' is bare.
        {"a \"k\"=v =w", "a", {{"", "k=v"}, {"", "=w"}}, "\"k\"=v =w"},
        {"a k=v=w k=", "a", {{"k", "v=w"}, {"k", ""}}, "k=v=w k="},
        {"a path=C:\\x", "a", {{"path", "C:\\x"}}, "path=C:\\x"},
        // expect keeps its line as it stands, quotes that are never closed too.
        {"expect line \"a # b\"  # why", "expect", {}, "line \"a # b\""},
        {"expect child 3 * text=\"x\\\"*", "expect", {}, "child 3 * text=\"x\\\"*"},
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.line);
        const sandbox::LexResult lexed = Lex(c.line);
        // gtest evaluates the message when the check fails, which is when an error is there to
        // read.
        ASSERT_FALSE(lexed.error) << lexed.error->reason;
        ASSERT_EQ(lexed.statements.size(), 1u);
        const sandbox::Statement& s = lexed.statements[0];
        EXPECT_EQ(s.keyword, c.keyword);
        EXPECT_EQ(s.rest, c.rest);
        // The loop below indexes both lists with one counter, so their lengths must agree first.
        // For the two expect rows this is the check that no words were split off.
        ASSERT_EQ(s.words.size(), c.words.size());
        for (size_t i = 0; i < c.words.size(); ++i) {
            EXPECT_EQ(s.words[i].key, c.words[i].first);
            // 'k=' is a pair with an empty value, so an empty string is expected; '=w' is bare,
            // and its text keeps the '='.
            EXPECT_EQ(s.words[i].IsPair() ? s.words[i].value : s.words[i].text, c.words[i].second);
        }
    }
}

TEST(Lexer, CountsLinesPastBlanksCommentsAndLineEnds) {
    const sandbox::LexResult lexed =
        Lex("\xEF\xBB\xBFplayer role=1 name=a\r\n\n   # nothing\r\n\t\nstart\nrelease");
    ASSERT_FALSE(lexed.error);
    ASSERT_EQ(lexed.statements.size(), 3u);
    // A byte order mark left in place would stick to this keyword.
    EXPECT_EQ(lexed.statements[0].keyword, "player");
    // A carriage return taken for text would make this value two characters long.
    EXPECT_EQ(lexed.statements[0].words.back().value, "a");
    EXPECT_EQ(lexed.statements[1].line, 5);
    EXPECT_EQ(lexed.statements[2].line, 6);
    // The last line has no line end and still has to give its statement.
    EXPECT_EQ(lexed.statements[2].keyword, "release");
}

TEST(Lexer, NamesTheLineAndReasonOfAMalformedWord) {
    // The reason is a fragment of the message. In the second row the scenario holds a backslash
    // and an 'n', which is no escape here; in the third the backslash is the last character of the
    // input.
    const struct {
        const char* text;
        int line;
        const char* reason;
    } cases[] = {
        {"start\nchar name=\"open", 2, "not closed"},
        {"char name=\"a\\nb\"", 1, "unknown escape"},
        {"\n\nchar name=\"a\\", 3, "backslash"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const sandbox::LexResult lexed = Lex(c.text);
        ASSERT_TRUE(lexed.error);
        EXPECT_EQ(lexed.error->line, c.line);
        EXPECT_NE(lexed.error->reason.find(c.reason), std::string::npos) << lexed.error->reason;
    }
}

TEST(ScenarioValues, Integers) {
    // The whole text must be the number, so a trailing letter or blank gives nothing. A minus goes
    // before the 0x, and a plus is refused. 4294967295 does not fit a signed 32-bit integer but is
    // accepted, while the twenty nines exceed 64 bits and are refused rather than wrapped.
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"42", 42},
        {"-7", -7},
        {"0x1F", 31},
        {"0X1f", 31},
        {"-0x10", -16},
        {"4294967295", 4294967295LL},
        {"", std::nullopt},
        {"0x", std::nullopt},
        {"1a", std::nullopt},
        {"--1", std::nullopt},
        {"+1", std::nullopt},
        {"0x-1", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"1 ", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(sandbox::ParseInteger(text), expected) << "'" << text << "'";
    }
}

TEST(ScenarioValues, ObjectIds) {
    // Both halves are unsigned 32-bit numbers, decimal or hexadecimal: 4294967296 is one past the
    // largest and is refused. The word 'none' is matched by case and stands for both halves at
    // 0xFFFFFFFF. The numbers of an invalid row are not looked at.
    const struct {
        const char* text;
        bool valid;
        uint32_t low;
        uint32_t high;
    } cases[] = {
        {"11:0", true, 11, 0},
        {"none", true, 0xFFFFFFFFu, 0xFFFFFFFFu},
        {"0xFFFFFFFF:7", true, 0xFFFFFFFFu, 7},
        {"4294967296:0", false, 0, 0},
        {"-1:0", false, 0, 0},
        {"11", false, 0, 0},
        {"11:", false, 0, 0},
        {"None", false, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const auto id = sandbox::ParseObjectId(c.text);
        ASSERT_EQ(id.has_value(), c.valid);
        if (id) {
            EXPECT_EQ(id->low, c.low);
            EXPECT_EQ(id->high, c.high);
        }
    }
}

TEST(ScenarioValues, HexBytes) {
    EXPECT_EQ(sandbox::ParseHex("1300aBfF"), (std::vector<uint8_t>{0x13, 0x00, 0xAB, 0xFF}));
    // Empty text is a valid value of no bytes, which differs from the empty optional that a
    // refused text gives.
    EXPECT_EQ(sandbox::ParseHex(""), std::vector<uint8_t>());
    // Two digits make a byte, so an odd count is refused rather than padded.
    EXPECT_FALSE(sandbox::ParseHex("130"));
    EXPECT_FALSE(sandbox::ParseHex("zz"));
}

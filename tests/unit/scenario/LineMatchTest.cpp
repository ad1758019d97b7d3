// Whole-line matching with wildcards, and prefixes, as `expect` and `expect no` use them.

#include "sandbox/scenario/LineMatch.h"

#include <gtest/gtest.h>

// Both sides drop their leading blanks, and the rest must match to its end: "create 1" refuses
// "create 10". A star takes zero or more characters and may have to take more on a second try: in
// "*ab" against "aab" it must swallow the first "a". A backslash makes only the star literal;
// before a quote or another backslash it is an ordinary character that matches itself.
TEST(LineMatch, WholeLinesWithWildcards) {
    const struct {
        const char* pattern;
        const char* line;
        bool matches;
    } cases[] = {
        {"create 1", "create 1", true},
        {"create 1", "create 10", false},
        {"create", "create 1", false},
        {"create 1", "", false},
        {"   create 1", "create 1", true},
        {"paint text \"白雪\" at=* color=0xFFB9", "  paint text \"白雪\" at=3,4 color=0xFFB9", true},
        {"paint text \"白雪\" at=* color=0xFFB9", "paint text \"白雪\" at=3,4 color=0x8410", false},
        {"child 3 * text=\"第1页(1/2)\"*", "child 3 button visible=1 text=\"第1页(1/2)\" enabled=1", true},
        {"*", "", true},
        {"a*", "a", true},
        {"a*a", "aaa", true},
        {"*ab", "aab", true},
        {"a*b*c", "aXbYc", true},
        {"a*b*c", "aXbYcZ", false},
        {"a**c", "abc", true},
        {"x\\*y", "x*y", true},
        {"x\\*y", "xay", false},
        {"x\\*", "x*", true},
        {"line \"a\\\\b\"", "line \"a\\\\b\"", true},
        {"line \"a\\\"", "line \"a\\\"", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sandbox::MatchesLine(c.pattern, c.line), c.matches)
            << "pattern '" << c.pattern << "' line '" << c.line << "'";
    }
}

// A prefix has no word boundary, so "sender" starts with "send". It has no wildcards either: "a*"
// fits "a*b" by its literal star and refuses "ab".
TEST(LineMatch, PrefixesIgnoreLeadingBlanksOnBothSides) {
    const struct {
        const char* line;
        const char* prefix;
        bool starts;
    } cases[] = {
        {"send Invite target=1004", "send", true},
        {"    line 0 \"x\"", "line", true},
        {"line \"x\"", "  line", true},
        {"sender", "send", true},
        {"line \"send\"", "send", false},
        {"", "send", false},
        {"a*b", "a*", true},
        {"ab", "a*", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(sandbox::StartsWithPrefix(c.line, c.prefix), c.starts)
            << "line '" << c.line << "' prefix '" << c.prefix << "'";
    }
}

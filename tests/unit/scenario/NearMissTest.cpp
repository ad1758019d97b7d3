// The hint of a failed `expect LINE`: the nearest trace line with the characters that differ
// marked under each (two carets under a wide character), and the pairs that are easy to mistake
// named.

#include "sandbox/scenario/NearMiss.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One call of NearMissHint and the whole hint it has to return. The lines are the trace as it
// stands, and the hint numbers them from 1 over that whole list, whatever 'from' is.
struct Case {
    const char* name;
    std::string pattern;
    std::vector<std::string> lines;
    size_t from; // the lines it was matched against start here
    // Compared to the last character, carets and blanks included; empty when there is nothing
    // useful to say.
    std::string hint;
};

// A hint starts with a line break because it is appended to the message that is already there.
const std::string kNearest = "\n  the nearest is trace line ";
const std::string kMarked = "; the characters that differ are marked:";

} // namespace

// The last three rows keep the hint quiet. Once its wildcard is set aside, 'line *' has so few
// letters that they can be found in almost any line, and naming one as the nearest would mislead.
TEST(NearMiss, MarksTheDifferenceInTheNearestLineAndNamesEasyMistakes) {
    // Carets are placed by screen column, not by byte or character. Both prefixes, '    expect  '
    // and '    trace   ', take 12 columns; 'line "' takes 6 and the six Chinese characters take 2
    // each, so the first row's carets stand after 12 + 6 + 12 = 30 blanks. With fourteen such
    // characters the second row needs 46. A side that lacks the character gets no caret line at
    // all.
    const Case cases[] = {
        {"a half-width '!' for a full-width one, under a wide character",
         R"(line "你创建了队伍!")",
         {"send InviteByName name=\"白雪\"", R"(line "你创建了队伍！")", "handled 1"},
         0,
         kNearest + "2" + kMarked + "\n    expect  line \"你创建了队伍!\"" + "\n" + std::string(30, ' ') +
             "^" + "\n    trace   line \"你创建了队伍！\"" + "\n" + std::string(30, ' ') + "^^" +
             "\n  '!' (U+0021) in the expectation is the half-width form of '！' (U+FF01) in the trace"},
        {"a full-width stop for an ASCII one: a look-alike, not a width pair",
         R"(line "您申请加入队伍的请求被拒绝了。")",
         {R"(line "您申请加入队伍的请求被拒绝了.")"},
         0,
         kNearest + "1" + kMarked + "\n    expect  line \"您申请加入队伍的请求被拒绝了。\"" + "\n" +
             std::string(46, ' ') + "^^" + "\n    trace   line \"您申请加入队伍的请求被拒绝了.\"" + "\n" +
             std::string(46, ' ') + "^" +
             "\n  '。' (U+3002) in the expectation looks like '.' (U+002E) in the trace"},
        {"a full-width space",
         "line \"a\u3000b\"",
         {"line \"a b\""},
         0,
         kNearest + "1" + kMarked + "\n    expect  line \"a\u3000b\"\n                   ^^" +
             "\n    trace   line \"a b\"\n                   ^" +
             "\n  '\u3000' (U+3000) in the expectation is the full-width form of ' ' (U+0020) in the trace"},
        {"a character left out is marked in the trace only; a wildcard takes the rest",
         "send Invite targt=1002 *",
         {"create 1", "send Invite target=1002 extra=5"},
         0,
         kNearest + "2" + kMarked + "\n    expect  send Invite targt=1002 *" +
             "\n    trace   send Invite target=1002 extra=5" + "\n                            ^"},
        {"an extra character is marked in the expectation only; a star written \\* is a star, two columns "
         "wide",
         R"(line "a\*\*b")",
         {R"(line "a*b")"},
         0,
         kNearest + "1" + kMarked + "\n    expect  line \"a\\*\\*b\"\n                   ^^" +
             "\n    trace   line \"a*b\""},
        {"leading blanks count on neither side",
         "   result 0",
         {"  result 7"},
         0,
         kNearest + "1" + kMarked +
             "\n    expect  result 0\n                   ^\n    trace   result 7\n                   ^"},
        {"only the lines it was matched against",
         "result 7",
         {"result 7x", "result 1"},
         1,
         kNearest + "2" + kMarked +
             "\n    expect  result 7\n                   ^\n    trace   result 1\n                   ^"},
        {"a line that matches before them is named instead",
         "listen hub 9 0",
         {"listen hub 9 0", "create 1"},
         2,
         "\n  trace line 1 matches it, but the expectations after one step match in order"},
        {"no line comes near", "send Kick team=501 target=1002", {"create 1", "listen hub 9 0"}, 0, ""},
        {"no lines", "create 1", {}, 0, ""},
        {"a few letters and a wildcard come near every line",
         "line *",
         {"send LocationQuery ids=1001"},
         0,
         ""},
    };
    for (const Case& c : cases) {
        // A check that does not stop the test, so one run shows the failures of the whole table,
        // each with its row's name.
        EXPECT_EQ(sandbox::NearMissHint(c.pattern, c.lines, c.from), c.hint) << c.name;
    }
}

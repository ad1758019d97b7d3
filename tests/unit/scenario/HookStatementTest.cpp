// `on CALL [FILTER] [nth=N]: STEP` read from a scenario line: where it splits, how the filter is quoted and
// what the host compares, and the statements it refuses.

#include "sandbox/scenario/HookStatement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The statement on line 2 of a scenario, read as the runner reads it.
sandbox::HookParse Parse(const std::string& line) {
    const sandbox::LexResult lexed = sandbox::Lex("# first\n" + line);
    EXPECT_FALSE(lexed.error) << line;
    // The checks run left to right, so statements[0] is touched only when exactly one statement
    // exists. The function returns a value, which rules out ASSERT here; it records a failure and
    // returns an empty result instead.
    if (lexed.error || lexed.statements.size() != 1 || lexed.statements[0].keyword != "on") {
        ADD_FAILURE() << "not one 'on' statement: " << line;
        return {};
    }
    // The raw rest is passed, not the split words, since quotes must still be visible to tell a
    // ':' inside a filter from the one that ends it.
    return sandbox::ParseHook(lexed.statements[0].rest, lexed.statements[0].line);
}

TEST(HookStatement, SplitsAtTheColonThatEndsTheCallOrItsFilter) {
    struct Case {
        const char* line;
        const char* call;
        const char* filter;
        const char* step;
        std::vector<std::string> words; // of the step, as their text
        int nth = 1;
    };
    const Case cases[] = {
        {"on line: recv ServerText text=\"a: b\"", "line", "", "recv", {"ServerText", "text=a: b"}},
        {"on notify 668:release", "notify", "668", "release", {}},
        {"on send RecruitApply: box yes", "send", "RecruitApply", "box", {"yes"}},
        // Numbers are compared as the trace writes them.
        {"on post 0xBBF3: dump board", "post", "48115", "dump", {"board"}},
        {"on show -1: tick 5", "show", "-1", "tick", {"5"}},
        {"on line 队伍*:   server board", "line", "队伍*", "server", {"board"}},
        {R"(on line a\*b: deliver)", "line", R"(a\*b)", "deliver", {}},
        // A quoted filter may hold a blank, a '#', a ':' and a quote.
        {R"(on line "a: b #1*": key escape)", "line", "a: b #1*", "key", {"escape"}},
        {R"(on log "say \"hi\" \\*": call GetTeamId)", "log", R"(say "hi" \*)", "call", {"GetTeamId"}},
        {"on box: box no  # the box the call opens", "box", "", "box", {"no"}},
        // Which matching call fires it; a quoted filter may read like the count.
        {"on timer nth=3: release", "timer", "", "release", {}, 3},
        {"on line *白雪* nth=2: start", "line", "*白雪*", "start", {}, 2},
        {R"(on line "nth=2": start)", "line", "nth=2", "start", {}, 1},
        {"on unlisten: start", "unlisten", "", "start", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const sandbox::HookParse parsed = Parse(c.line);
        ASSERT_TRUE(parsed.hook) << parsed.error;
        EXPECT_EQ(parsed.hook->call, c.call);
        EXPECT_EQ(parsed.hook->filter, c.filter);
        EXPECT_EQ(parsed.hook->step.keyword, c.step);
        EXPECT_EQ(parsed.hook->nth, c.nth);
        EXPECT_EQ(parsed.hook->step.line, 2) << "a hooked step reports the line of its 'on'";
        std::vector<std::string> words;
        for (const sandbox::Word& w : parsed.hook->step.words) {
            words.push_back(w.text);
        }
        EXPECT_EQ(words, c.words);
    }
}

TEST(HookStatement, RefusesWhatCannotBeHooked) {
    struct Case {
        const char* line;
        const char* error; // a part of the reason
    };
    const Case cases[] = {
        {"on", "needs the host call it hooks"},
        {"on paint: release", "no host call is named 'paint'"},
        {"on register: release", "no host call is named 'register'"},
        {"on line nth=0: release", "nth= counts from 1"},
        {"on line nth=x: release", "nth="},
        {"on timer nth=2 nth=3: release", "one nth="},
        {"on line a b: release", "a ':' right after the call or its filter"},
        {"on box 7: release", "'box' takes no filter"},
        {"on post board: release", "'board' is not a 32-bit number (window number)"},
        {"on notify 1.5: release", "(event number)"},
        {"on send Nope: release", "no request is named 'Nope'"},
        {"on line \"\": release", "an empty filter"},
        {"on line a\"b\": release", "written in quotes"},
        {"on line hello release", "a ':' right after the call or its filter"},
        {"on line : release", "a ':' right after the call or its filter"},
        {"on line \"a\" : release", "a ':' right after the call or its filter"},
        {"on line:", "needs the step it plays"},
        {"on line: on line: release", "cannot be another 'on'"},
        {"on line: expect line \"x\"", "'expect' is not a step a hook can play"},
        {"on line: player role=1 name=a", "'player' is not a step a hook can play"},
        {"on line: server on", "'server board' only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const sandbox::HookParse parsed = Parse(c.line);
        EXPECT_FALSE(parsed.hook);
        EXPECT_NE(parsed.error.find(c.error), std::string::npos) << parsed.error;
    }
}

} // namespace

// Whole scenarios played by the runner against the linked module: the exit codes, the order of
// expectations, and what the trace and the errors say.

#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/host/SandboxHost.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string kCast = "player role=1001 name=林风 obj=11:0\n"
                          "char role=1002 name=白雪 obj=12:0\n";

// What one run leaves behind. It is copied out of the streams, because they and the host end with
// Play.
struct Played {
    int exit;
    std::string trace;
    std::string errors;
};

// Builds a new host for each call, so nothing carries over from one scenario to the next. Passing
// nullptr for 'create' plays a run whose module could not be loaded.
Played Play(const std::string& text, CreateTavrelFn create = &CreateTavrel) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream trace;
    std::ostringstream errors;
    sandbox::ScenarioRunner runner(text, "t.scn", host, create, trace, errors);
    // The text that 'start' reports when there is no entry function; a run with the linked module
    // does not show it.
    runner.SetEntryError("no such library");
    // The pictures of a scenario go to the build tree, wherever the tests run from.
    std::filesystem::create_directories(TAVREL_TEST_OUTPUT_DIR);
    runner.SetShotsDir(TAVREL_TEST_OUTPUT_DIR);
    const int exit = runner.Run();
    // Many scenarios end, or stop halfway, with the module still started, so this checks Run's own
    // clean-up too. That clean-up adds no lines to the trace: tests that compare the end of the
    // trace expect the last step's lines there.
    EXPECT_TRUE(host.Leftovers().empty()) << "the runner releases a module the scenario left started";
    return {exit, trace.str(), errors.str()};
}

struct ExitCase {
    const char* name;
    std::string text;
    // 0 when the whole scenario held; 1 when it could be played but something was not as it said,
    // such as an unmet expectation, a menu that is not shown or no box to answer; 2 when a line
    // cannot be read or played at all.
    int exit;
    // A fragment of the errors. Must not be null, since ExpectExit reads its first character. With
    // the 't.scn:N:' prefix it also pins the line that is blamed.
    const char* error; // in the errors; empty: none
};

// Plays the case: its exit code, and its error among the errors (none when it names none).
void ExpectExit(const ExitCase& c) {
    SCOPED_TRACE(c.name);
    const Played played = Play(c.text);
    EXPECT_EQ(played.exit, c.exit) << played.errors;
    if (*c.error != '\0') {
        EXPECT_NE(played.errors.find(c.error), std::string::npos) << played.errors;
    } else {
        // Stricter than the exit code: a scenario that passes must not print a warning either.
        EXPECT_EQ(played.errors, "");
    }
}

} // namespace

TEST(ScenarioRunner, ExitCodes) {
    const ExitCase cases[] = {
        {"expectations in order", kCast + "start\nexpect listen hub 9 0\nexpect   create 1\n", 0, ""},
        {"one line twice", kCast + "start\nexpect listen hub 9 0\nexpect listen hub 9 0\n", 1,
         "t.scn:5: expectation not met: expect listen hub 9 0"},
        {"wildcard, then a later line", kCast + "start\nexpect listen *\nexpect listen *\nexpect create 1\n",
         0, ""},
        {"out of order", kCast + "start\nexpect create 1\nexpect listen hub 9 0\n", 1, "t.scn:5:"},
        {"result line", kCast + "start\ncall GetTeamId\nexpect result 0\n", 0, ""},
        {"expectations look at the last step only", kCast + "start\ncall GetTeamId\nexpect create 1\n", 1,
         "t.scn:5:"},
        {"world statements are no steps", kCast + "start\nset role=1002 hp=1/2\nexpect create 1\n", 0, ""},
        {"expect no holds", kCast + "start\nexpect no send\nexpect no leftover\n", 0, ""},
        {"expect no fails", kCast + "start\nexpect no  listen hub\n", 1, "trace line 2 starts with it"},
        {"expect before any step", kCast + "expect create 1\n", 1, "no step ran before it"},
        {"handled", kCast + "start\nrecv hex=1300\nexpect handled 0\n", 0, ""},
        {"dropped hub", kCast + "start\nhub 77 1 hex=00\nexpect dropped hub 77 1\n", 0, ""},
        {"released", kCast + "start\nrelease\nexpect unlisten hub 9 0\nexpect released\nexpect no leftover\n",
         0, ""},
        {"a failed start keeps no module",
         kCast + "host without=event-hub\nstart\nexpect create 0\ncall GetTeamId\n", 2,
         "t.scn:6: the module is not started"},
        {"call before start", kCast + "call GetTeamId\n", 2, "t.scn:3: the module is not started"},
        {"recv after release", kCast + "start\nrelease\nrecv TeamDisbanded\n", 2,
         "t.scn:5: the module is not started"},
        {"syntax stops before anything runs", kCast + "start\nchar role=1 name=\"x\n", 2,
         "t.scn:4: a quote is not closed"},
        {"unknown statement", "stat\n", 2, "t.scn:1: unknown statement 'stat'"},
        {"menu hidden", kCast + "start\nmenu 101\n", 1, "t.scn:4: the menu is not shown"},
        {"menu without the row",
         kCast + "start\ncall ShowPlayerMenu role=1002 at=10,10\nrecv TeamStateAnswer role=1002 "
                 "state=2\nmenu 105\n",
         1, "t.scn:6: the menu shows no row of command 105"},
        {"menu row pressed",
         kCast + "start\ncall ShowPlayerMenu role=1002 at=10,10\nrecv TeamStateAnswer role=1002 "
                 "state=2\nmenu 101\n"
                 "expect send Invite target=1002\n",
         0, ""},
        {"menu without an id", kCast + "start\nmenu\n", 2, "t.scn:4:"},
        {"no box to answer", kCast + "start\nbox yes\n", 1, "t.scn:4: no open box"},
        {"a box by id and by number", kCast + "start\nbox yes id=7 n=1\n", 2, "not both"},
        {"server on", "server on\n", 0, ""},
        {"server off", "server off\n", 0, ""},
        {"server on after start", kCast + "start\nserver on\n", 2, "t.scn:4: 'server' is only allowed while"},
        {"board without the server", kCast + "start\nserver board\n", 2, "'server board' needs 'server on'"},
        {"board before start", "server on\nserver board\n", 2, "t.scn:2: the module is not started"},
        {"a team without its leader",
         kCast + "char role=1003 name=c\nteam id=7 leader=1001 members=1002,1003\n", 2,
         "the leader 1001 is not among the members"},
        {"the player in a kept team", kCast + "team id=7 leader=1002 members=1002,1001\n", 2,
         "the player's team comes from"},
        {"a recruit entry of no team", "recruit team=7 name=x\n", 2, "no team 7 is kept"},
        {"unknown key", "char role=1002 name=a colour=red\n", 2, "t.scn:1: unknown key 'colour'"},
        {"a key of others on the player", "player role=1 name=a inview=0\n", 2, "unknown key 'inview'"},
        {"the player is no char", "player role=1 name=a\nchar role=1 name=b\n", 2,
         "t.scn:2: role 1 is the player"},
        {"set on nobody", "set role=5 hp=1/2\n", 2, "no character with role 5"},
        {"unknown service", "host without=timer,telepathy\n", 2, "t.scn:1: unknown service 'telepathy'"},
        {"misspelt service", "host without=timer,scnee\n", 2,
         "t.scn:1: unknown service 'scnee' (did you mean 'scene'?)"},
        {"host after start", kCast + "start\nmode 2\n", 2, "t.scn:4: 'mode' is only allowed while"},
        {"unknown operation", kCast + "start\ncall Fly\n", 2, "unknown operation 'Fly'\n"},
        // A slip of the keyboard is named with what was meant, even where a key is missing.
        {"a misspelt operation", kCast + "start\ncall GetTeamID\n", 2,
         "t.scn:4: unknown operation 'GetTeamID' (did you mean 'GetTeamId'?)\n"},
        {"a misspelt statement", "expct create 1\n", 2,
         "t.scn:1: unknown statement 'expct' (did you mean 'expect'?)\n"},
        {"a misspelt team message", kCast + "start\nrecv Kiked role=1002\n", 2,
         "t.scn:4: unknown team message 'Kiked' (did you mean 'Kicked'?)\n"},
        {"a misspelt role of char", "char rol=2 name=a obj=1:2\n", 2,
         "t.scn:1: unknown key 'rol' (did you mean 'role'?)\n"},
        {"a misspelt role of player", "player rol=2 name=a\n", 2,
         "t.scn:1: unknown key 'rol' (did you mean 'role'?)\n"},
        {"a misspelt role of set", kCast + "set rol=1002 hp=1/2\n", 2,
         "t.scn:3: unknown key 'rol' (did you mean 'role'?)\n"},
        {"a misspelt role of buff", kCast + "buff rol=1002 key=5 ms=10\n", 2,
         "t.scn:3: unknown key 'rol' (did you mean 'role'?)\n"},
        {"a missing role beside known keys", "char name=a obj=1:2 inview=0\n", 2, "t.scn:1: missing role=\n"},
        {"a misspelt key beside a given role", "char role=2 name=a onlien=0\n", 2,
         "t.scn:1: unknown key 'onlien' (did you mean 'online'?)\n"},
        {"menu for nobody", kCast + "start\ncall ShowPlayerMenu role=9 at=1,2\n", 2,
         "no character with role 9"},
        {"empty expect", kCast + "start\nexpect\n", 2, "t.scn:4: 'expect' needs"},
        {"empty expect no", kCast + "start\nexpect no   # nothing\n", 2, "'expect no' needs"},
        {"a child the board has not", kCast + "start\ndump board/13\n", 2,
         "t.scn:4: no window 'board/13' (the children of board are 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, "
         "12)\n"},
        {"no such window, with the names there are", kCast + "start\ndump status\n", 2,
         "t.scn:4: no window 'status' (the windows are menu, status0, status1, status2, status3, board, "
         "conditions)\n"},
        {"no window yet", "dump board\n", 2, "t.scn:1: no window 'board' (there is no window yet)\n"},
        // A pointer reaches no hidden window; the desktop's point is pressed whatever lies there.
        {"a press on a hidden window", kCast + "start\npress status0 5,5\n", 2,
         "t.scn:4: the window is hidden\n"},
        {"a move on a child of a hidden window", kCast + "start\nmove board/10 5,5\n", 2,
         "t.scn:4: the window is hidden\n"},
        {"a press on a shown window",
         kCast + "start\nrecv TeamInfo team=501 reason=4 rule=0 leader=1001 members=1001,1002\n"
                 "press status0 5,5\nexpect command 120 11 obj=12:0 0\n",
         0, ""},
        {"a press on the desktop where a window is hidden",
         kCast + "start\npress desktop 13,155\nmove desktop 1,1\n", 0, ""},
        {"a list step on no list", kCast + "start\npick status0 1\n", 2, "the window is not a list box"},
        {"a line far below the list", kCast + "start\npick board/11 2000000000\n", 2,
         "t.scn:4: line 2000000000"},
        {"an unknown key", "key space\n", 2, "t.scn:1: unknown key 'space'"},
        {"half a press on a window", kCast + "start\npress status0 1,1 only=down\n", 2, "unknown key 'only'"},
        {"a third half of a press", kCast + "start\npress desktop 1,1 only=both\n", 2, "neither down nor up"},
        {"the desktop without a point", kCast + "start\nmove desktop\n", 2, "t.scn:4:"},
        {"time runs on", "tick 0\ntick 1500\n", 0, ""},
        {"time does not run back", "tick -5\n", 2, "time does not run back"},
        {"a shot outside its folder", "shot ../x.png\n", 2, "stays inside the shots folder"},
        {"an absolute shot", "shot /tmp/x.png\n", 2, "relative to the shots folder"},
#if defined(_WIN32)
        {"a shot on a drive", "shot C:x.png\n", 2, "relative to the shots folder"},
        {"a shot from the drive's root", "shot \\x.png\n", 2, "relative to the shots folder"},
#endif
        {"a package change after start", kCast + "start\npackage drop=481\n", 2, "only allowed while"},
        {"a rectangle of three", "package rect 481 1,2,3\n", 2, "four numbers"},
        {"two package changes at once", "package drop=1 file=x\n", 2, "one of drop=N"},
        {"a package of another key",
         kCast + "package file=" TAVREL_TEST_DATA_DIR
                 "/../tests/data/other-key.res\nstart\nexpect create 0\n",
         0, ""},
    };
    for (const ExitCase& c : cases) {
        // Stops for one row do not end the loop, because ExpectExit uses checks that let the test
        // go on.
        ExpectExit(c);
    }
}

TEST(ScenarioRunner, Hooks) {
    const ExitCase cases[] = {
        {"a hook that never fires", kCast + "on trade: release\nstart\nrecv ServerText text=hi\n", 0, ""},
        {"on is no step", kCast + "start\non line: release\nexpect create 1\n", 0, ""},
        {"an on that cannot be read", kCast + "start\non line hi release\n", 2,
         "t.scn:4: a ':' right after the call or its filter starts the step"},
        {"a hooked step that fails stops the run at its on",
         kCast + "start\non line: box yes\nrecv ServerText text=hi\ncall GetTeamId\n", 1,
         "t.scn:4: no open box"},
        {"a hooked step that cannot be played",
         kCast + "start\non line: dump board/99\nrecv ServerText text=hi\n", 2,
         "t.scn:4: no window 'board/99'"},
        {"a hooked release ends the module",
         kCast + "start\non notify 668: release\nrecv Invite from=1002\nexpect released\nexpect handled 1\n"
                 "recv TeamDisbanded\n",
         2, "t.scn:8: the module is not started"},
    };
    for (const ExitCase& c : cases) {
        ExpectExit(c);
    }
}

// The order of the nested lines is the point here: the call that fired the hook, the 'on' line,
// what the hooked step printed, and last the result of the outer step.
TEST(ScenarioRunner, AHookedStepsLinesComeInsideTheCallThatFiredIt) {
    const Played played =
        Play(kCast + "start\non line: call GetTeamId\nrecv ServerText text=hi\ncall GetTeamId\n"
                     "on line: box yes\nrecv ServerText text=again\n");
    EXPECT_EQ(played.exit, 1);
    const std::string tail = "create 1\n"
                             "line \"hi\"\non line\nresult 0\nhandled 1\n"
                             "result 0\n"
                             "line \"again\"\non line\nhandled 1\n";
    // Only the end is compared, since what the start prints before 'create 1' is no concern of
    // this test.
    EXPECT_TRUE(played.trace.ends_with(tail)) << played.trace;
    // The step that made the call is printed whole before the hooked step's stop.
    EXPECT_EQ(played.errors, "t.scn:7: no open box\n");
}

TEST(ScenarioRunner, PrintsEveryStepWithItsResultLast) {
    // Nobody listens to hub 77 or takes action 9999, and both have to show up as dropped lines
    // instead of vanishing or stopping the run.
    const Played played = Play(kCast + "start\nhub 77 1\ncall IsTeamMember 1002\naction 9999\nrelease\n");
    ASSERT_EQ(played.exit, 0) << played.errors;
    // One unbroken piece of text, so it also proves that these four steps print nothing else
    // between their results.
    const std::string tail = "create 1\ndropped hub 77 1\nresult 0\ndropped action 9999\n";
    const size_t created = played.trace.find(tail);
    // Fatal, because the position is used for the cut below, and one that was not found would make
    // that cut start in the wrong place.
    ASSERT_NE(created, std::string::npos) << played.trace;
    EXPECT_NE(played.trace.find("listen hub 9 0\n"), std::string::npos);
    // What the module does while it starts is printed before the result of the start.
    EXPECT_LT(played.trace.find("listen hub 9 0\n"), created);
    // What remains is the output of the release alone, so the 'unlisten' found in it cannot come
    // from an earlier step.
    const std::string afterRelease = played.trace.substr(created + tail.size());
    EXPECT_NE(afterRelease.find("unlisten hub 9 0\n"), std::string::npos);
    // The line break in front makes 'released' a line of its own with at least one line before it.
    EXPECT_TRUE(afterRelease.ends_with("\nreleased\n")) << afterRelease;
}

TEST(ScenarioRunner, AFailedExpectationShowsTheLinesOfItsStep) {
    const Played played = Play(kCast + "start\ncall GetLeaderId\nexpect result 7\n");
    EXPECT_EQ(played.exit, 1);
    EXPECT_NE(played.errors.find("t.scn:5: expectation not met: expect result 7\n"), std::string::npos);
    // The listing numbers its lines from 1 within the step, although the start has already printed
    // lines to the same trace.
    EXPECT_NE(played.errors.find("trace of the step at line 4:\n  1: result 0\n"), std::string::npos)
        << played.errors;
}

// The number of the nearest line depends on what else the module prints for this call, so it is
// not written into the test. The message is checked as a fixed part before the number and a fixed
// part after it, and the number is cut out from between them.
TEST(ScenarioRunner, AFailedExpectationPointsAtTheNearestLine) {
    // The module's own texts mix full-width and ASCII punctuation.
    const Played played =
        Play("server on\n" + kCast + "start\ncall InviteByName 白雪\nexpect line \"你创建了队伍!\"\n");
    EXPECT_EQ(played.exit, 1);
    // Ends right where the number begins, so its length is also the position of the number.
    const std::string reason = "t.scn:6: expectation not met: expect line \"你创建了队伍!\"\n"
                               "  no trace line matches it\n"
                               "  the nearest is trace line ";
    // The 30 blanks are 12 columns of prefix, 6 for 'line "' and 12 for six wide characters. The
    // ASCII mark gets one caret and the full-width one two.
    const std::string marked = "; the characters that differ are marked:\n"
                               "    expect  line \"你创建了队伍!\"\n" +
                               std::string(30, ' ') + "^\n" + "    trace   line \"你创建了队伍！\"\n" +
                               std::string(30, ' ') + "^^\n" +
                               "  '!' (U+0021) in the expectation is the half-width form of '！' (U+FF01) in "
                               "the trace\n"
                               "trace of the step at line 5:\n";
    ASSERT_TRUE(played.errors.starts_with(reason)) << played.errors;
    const size_t number = reason.size();
    // The search starts at the number, so the text found is the one that follows it.
    const size_t end = played.errors.find(marked, number);
    ASSERT_NE(end, std::string::npos) << played.errors;
    // The line named is the one that holds the text.
    const std::string line = played.errors.substr(number, end - number);
    // Looks the number up in the listing of the step. The hint and the listing must count alike,
    // or a reader would be sent to another line.
    EXPECT_NE(played.errors.find("\n  " + line + ": line \"你创建了队伍！\"\n"), std::string::npos)
        << played.errors;
}

TEST(ScenarioRunner, AMissingModuleStopsAtStart) {
    const Played played = Play(kCast + "set role=1002 hp=1/2\nstart\n", nullptr);
    EXPECT_EQ(played.exit, 2);
    EXPECT_EQ(played.errors, "t.scn:4: the module cannot be loaded: no such library\n");
    // World statements print nothing, and a start without an entry function does not reach the
    // point of tracing a result.
    EXPECT_EQ(played.trace, "");
}

// The Chinese text has to survive the way into the module and back into the trace, or the first
// expectation fails. The second one goes further: the name given by the 'char' statement comes
// back joined to a sentence of the module's own.
TEST(ScenarioRunner, TextsReachTheModuleAsGbk) {
    const Played played =
        Play(kCast + "start\nrecv TeamInfo team=5 reason=4 rule=0 leader=1001 members=1001,1002\n"
                     "recv ServerText text=\"队伍已满\"\nexpect line \"队伍已满\"\n"
                     "recv Left role=1002\nexpect line \"白雪离开了队伍！\"\n");
    EXPECT_EQ(played.exit, 0) << played.errors << played.trace;
}

TEST(ScenarioRunner, TheBundledDemoHolds) {
    std::ifstream in(std::string(TAVREL_TEST_DATA_DIR) + "/scenarios/demo.scn", std::ios::binary);
    // Without this a missing file would read as empty text, and the run below would play nothing
    // of the demo.
    ASSERT_TRUE(in);
    std::ostringstream text;
    text << in.rdbuf();
    const Played played = Play(text.str());
    EXPECT_EQ(played.exit, 0) << played.errors;
}

// The bad line comes after a start that would work, so an empty trace shows that nothing was
// played. Reading line by line would already have printed the start by then.
TEST(ScenarioRunner, TheWholeFileIsCheckedBeforeItsFirstStep) {
    // The third row is refused for what its hook holds, before the hook could fire. In the last
    // row the comment is dropped first, which leaves the title without text.
    const ExitCase cases[] = {
        {"a word that is no statement", kCast + "start\ncall GetTeamId\nteleport role=1001\n", 2,
         "t.scn:5: unknown statement 'teleport'\n"},
        {"a quote left open", kCast + "start\ncall GetTeamId\nrecv ServerText text=\"hi\n", 2,
         "t.scn:5: a quote is not closed\n"},
        {"a hook that cannot be read", kCast + "start\ncall GetTeamId\non line: expect line *\n", 2,
         "t.scn:5: 'expect' is not a step a hook can play\n"},
        {"a title without text", kCast + "start\ntitle   # nothing\n", 2,
         "t.scn:4: 'title' needs its text\n"},
    };
    for (const ExitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Played played = Play(c.text);
        EXPECT_EQ(played.exit, c.exit);
        // Compared whole, unlike in ExitCodes: the one message is all that may be printed.
        EXPECT_EQ(played.errors, c.error);
        EXPECT_EQ(played.trace, "");
    }
}

TEST(ScenarioRunner, TitlesAreHeardInOrderAndLeaveTheTraceAsItIs) {
    // Shared by the titled and the plain scenario, so that the title lines are the one difference
    // between the two when their traces are compared.
    const std::string steps[] = {"start\n", "call GetTeamId\nexpect result 0\n", "release\n"};
    const std::string titled = kCast + "title 1. \"Start\" # a comment\n" + steps[0] + "title 2. Ask\n" +
                               steps[1] + "title 3. End\nexpect released\n" + steps[2];
    const std::string plain = kCast + steps[0] + steps[1] + steps[2];

    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream trace;
    std::ostringstream errors;
    // Built here instead of through Play, which gives no chance to set a listener before the run.
    sandbox::ScenarioRunner runner(titled, "t.scn", host, &CreateTavrel, trace, errors);
    std::vector<std::string> titles;
    // The listener keeps a reference to the list, so the list has to live until Run has returned.
    runner.SetTitleListener([&titles](const std::string& title) { titles.push_back(title); });
    // A title is no step: the expectation after the last one still looks at the call's lines.
    EXPECT_EQ(runner.Run(), 1);
    EXPECT_NE(errors.str().find("t.scn:9: expectation not met: expect released"), std::string::npos)
        << errors.str();
    // A title is the rest of its line as written: the quotes around Start stay and the comment
    // goes. The third is heard although the run stops at the very next line.
    EXPECT_EQ(titles, (std::vector<std::string>{"1. \"Start\"", "2. Ask", "3. End"}));

    // The same steps without the failing expectation, so that the run gets past the last title to
    // the release.
    const std::string withoutLast =
        kCast + "title 1. \"Start\"\n" + steps[0] + "title 2. Ask\n" + steps[1] + "title 3. End\n" + steps[2];
    const Played titledPlay = Play(withoutLast);
    const Played plainPlay = Play(plain);
    EXPECT_EQ(titledPlay.exit, 0) << titledPlay.errors;
    // Equal traces show that a title adds no line of its own and changes nothing in the steps
    // around it.
    EXPECT_EQ(titledPlay.trace, plainPlay.trace);
}

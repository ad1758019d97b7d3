/*
 * Checks how a play session becomes a scenario script that replays it, and how a stream's output
 * is collected as whole lines. The recorder tests feed it world text, steps, clock advances and
 * typed statements in session order, then compare the entire script from Text(). Traced lines of
 * the checked kinds return as `expect` lines after the step that caused them, while elapsed time
 * is held back until the next statement or Text() needs it. The last two tests cover the mapping
 * from a trace line to its expectation and the stream buffer that gathers lines.
 */
#include "sandbox/play/SessionRecorder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>

namespace sandbox {
namespace {

TEST(SessionRecorderTest, WritesTheWorldThenEachStepWithTheLinesATesterChecks) {
    SessionRecorder recorder;
    recorder.World("player role=1001 name=a\nstart\n");
    recorder.Step("move desktop 10,20", {});
    recorder.Clock(15, {});
    // A timer line traced while time passes gets no `expect`, so it does not split the wait: 15
    // and 20 still come out as one `tick 35`.
    recorder.Clock(20, {"timer add 500 \"x\""});
    recorder.Step("press desktop 10,20", {"play down 1 at=10,20", "post 48140 405 0 0", "line \"hi\"",
                                          "send Invite target=2", "box open id=3 \"ok?\"", "notify 4"});
    EXPECT_EQ(recorder.Text(), "player role=1001 name=a\n"
                               "start\n"
                               "move desktop 10,20\n"
                               "tick 35\n"
                               "press desktop 10,20\n"
                               "expect post 48140 405 0 0\n"
                               "expect line \"hi\"\n"
                               "expect send Invite target=2\n"
                               "expect box open id=3 \"ok?\"\n");
}

TEST(SessionRecorderTest, QuietTimeGathersIntoOneTickBeforeTheNextStep) {
    SessionRecorder recorder;
    recorder.Clock(7, {});
    recorder.Step("key escape", {});
    recorder.Clock(9, {});
    recorder.Clock(4, {});
    // A typed tick is a statement of its own and is not added to the time gathered so far: 9 + 4
    // is written first as `tick 13`, then `tick 600` with its expectation. The last 30 has no step
    // after it, so Text() itself must write it out.
    recorder.Typed("tick 600", {"line \"x\""}, false);
    recorder.Clock(30, {});
    EXPECT_EQ(recorder.Text(), "tick 7\nkey escape\ntick 13\ntick 600\nexpect line \"x\"\ntick 30\n");
}

TEST(SessionRecorderTest, JoinsThePressHalvesOnlyWhenNothingCameBetween) {
    SessionRecorder joined;
    // Both halves name the same point and button with nothing in between, so they become one press
    // without `only=`. Expectations from the up half follow the joined line.
    joined.Step("press desktop 5,6 button=right only=down", {"play down 2 at=5,6"});
    joined.Step("press desktop 5,6 button=right only=up", {"play up 2 at=5,6", "post 1 2 3 4"});
    EXPECT_EQ(joined.Text(), "press desktop 5,6 button=right\nexpect post 1 2 3 4\n");

    // The down opened the menu, time passed between the halves, the pointer moved.
    SessionRecorder menu;
    // The third argument describes the menu the press opened. It is written as a `dump menu` with
    // its own expectation, and those lines must stay between the halves, so the press cannot be
    // joined.
    menu.Step("press desktop 5,6 only=down", {"play down 1 at=5,6"}, "window menu visible=1 rect=1,2,3,4");
    menu.Step("press desktop 5,6 only=up", {"play up 1 at=5,6"});
    EXPECT_EQ(menu.Text(), "press desktop 5,6 only=down\n"
                           "dump menu\n"
                           "expect window menu visible=1 rect=1,2,3,4\n"
                           "press desktop 5,6 only=up\n");
    SessionRecorder timed;
    timed.Step("press desktop 5,6 only=down", {"play down 1 at=5,6"});
    timed.Clock(16, {});
    timed.Step("press desktop 5,6 only=up", {"play up 1 at=5,6"});
    EXPECT_EQ(timed.Text(), "press desktop 5,6 only=down\ntick 16\npress desktop 5,6 only=up\n");
    SessionRecorder dragged;
    dragged.Step("press desktop 5,6 only=down", {"play down 1 at=5,6"});
    dragged.Step("press desktop 9,6 only=up", {"play up 1 at=9,6"});
    EXPECT_EQ(dragged.Text(), "press desktop 5,6 only=down\npress desktop 9,6 only=up\n");
}

// In `play` a tester's `expect` looks at the last step that traced anything, however many quiet
// inputs came after it; the replay makes a step of each of them, so the expectation is written
// back at its step, among the recorder's own in the order of the lines they match.
TEST(SessionRecorderTest, PutsATestersExpectationBackAtItsStep) {
    SessionRecorder recorder;
    // The step traces three lines so that the order can be seen: the typed `send Invite*` must
    // land between the expectations for the first and third lines.
    recorder.Typed("call InviteByName b",
                   {"line \"invited\"", "send InviteByName name=\"b\"", "line \"joined\""}, false);
    recorder.Step("move desktop 1,1", {});
    recorder.Clock(40, {});
    // The pattern matches the traced `send InviteByName` line and takes the place of the
    // recorder's own exact expectation for it, so that line is not expected twice.
    recorder.Typed("expect send Invite*", {}, false);
    // This matches no traced line, so it has no position of its own and follows the typed
    // expectation before it.
    recorder.Typed("expect no box", {}, false);
    // Although `play` lines get no expectation from the recorder, this one still makes the escape
    // the last step that traced something, so the next typed `expect` belongs here and not to the
    // invitation.
    recorder.Step("key escape", {"play key escape"});
    recorder.Typed("expect play key escape", {}, false);
    EXPECT_EQ(recorder.Text(), "call InviteByName b\n"
                               "expect line \"invited\"\n"
                               "expect send Invite*\n"
                               "expect no box\n"
                               "expect line \"joined\"\n"
                               "move desktop 1,1\n"
                               "tick 40\n"
                               "key escape\n"
                               "expect play key escape\n");
}

TEST(SessionRecorderTest, KeepsAStatementThatStoppedOutOfTheReplay) {
    SessionRecorder recorder;
    recorder.Step("key escape", {"line \"a\""});
    // The last argument marks a statement that stopped. It is kept as a comment, so the replay
    // does not run it, and it leaves the step's own expectation in place.
    recorder.Typed("expect line \"b\"", {}, true);
    recorder.Typed("call Fly", {}, true);
    recorder.Typed("set role=2 hp=1/2", {}, false);
    EXPECT_EQ(recorder.Text(), "key escape\n"
                               "expect line \"a\"\n"
                               "# stopped in play: expect line \"b\"\n"
                               "# stopped in play: call Fly\n"
                               "set role=2 hp=1/2\n");
}

TEST(SessionRecorderTest, ExpectsOnlyTheCheckedKindsAndEscapesWhatAPatternReads) {
    EXPECT_EQ(SessionRecorder::ExpectFor("tooltip \"x\" at=1,2"), "");
    EXPECT_EQ(SessionRecorder::ExpectFor("play up 1 at=1,2"), "");
    // The kind is compared as a whole word: `posted` begins with `post` but is not a checked kind.
    EXPECT_EQ(SessionRecorder::ExpectFor("posted 1"), "");
    // Inside quotes a star is escaped so that it matches only itself, and `#` can stay. Outside
    // quotes, as in the next case, `#` would start a comment, so the rest of the line from there
    // becomes `*`.
    EXPECT_EQ(SessionRecorder::ExpectFor("line \"a*b # c\""), "expect line \"a\\*b # c\"");
    EXPECT_EQ(SessionRecorder::ExpectFor("send ? len=3 hex=#01"), "expect send ? len=3 hex=*");
    // An escaped quote does not end the quotes, so the comment sign after it is the line's own.
    EXPECT_EQ(SessionRecorder::ExpectFor("line \"a\\\"#b\" #c"), "expect line \"a\\\"#b\" *");
}

TEST(SessionRecorderTest, TheTapPassesEverythingOnAndKeepsWholeLines) {
    std::ostringstream out;
    LineTap tap(out.rdbuf());
    std::ostream tapped(&tap);
    tapped << "one\ntw";
    // Flushing does not end a line: `tw` stays in the tap until `o` and a newline complete it,
    // although `out` gets every character.
    tapped.flush();
    EXPECT_EQ(tap.Take(), (std::vector<std::string>{"one"}));
    tapped << "o\n" << 3 << '\n';
    EXPECT_EQ(tap.Take(), (std::vector<std::string>{"two", "3"}));
    EXPECT_TRUE(tap.Take().empty());
    EXPECT_EQ(out.str(), "one\ntwo\n3\n");
}

} // namespace
} // namespace sandbox

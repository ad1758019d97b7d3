// The host may call back into the module from inside any call the module makes. For every step that
// makes host calls (start-up and release among them), each host call it makes is hooked in turn: every
// one with a release, and with a release inside which a new module starts; the first of each kind
// also with the other steps a host may play there (a start while live, leaving, a message that
// replaces the team or the board, notices handed back, a box answered, time passing, a press,
// typing). Whatever it does, no module makes a call once released (no `late` line), nothing is left
// registered, and a new start works as on a fresh host. Under the address sanitizer a use of
// anything a release freed fails the test.

#include "sandbox/host/SandboxHost.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/LiveScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kWorld = "player role=1001 name=林风 obj=11:0 level=60 battleteam=1 prof=3 pos=100,80\n"
                           "char role=1002 name=白雪 obj=12:0 level=60\n"
                           "char role=1003 name=石头 obj=13:0\n"
                           "char role=1004 name=青竹 obj=14:0\n"
                           "char role=1005 name=红叶 obj=15:0\n"
                           "profession 3 法师\n";
// The player leads this team of three, so one member can go and a team remains.
const std::string kLedTeam = "recv TeamInfo team=501 reason=0 rule=0 leader=1001 members=1001,1002,1003\n";
// The same three people, but 1002 leads and the player is a plain member, for steps that depend on
// not being the leader.
const std::string kOtherLedTeam =
    "recv TeamInfo team=501 reason=4 rule=0 leader=1002 members=1002,1001,1003\n";
// With two members, the loss of 1002 leaves the player alone, which the LastOther cases need.
const std::string kPairTeam = "recv TeamInfo team=501 reason=0 rule=0 leader=1001 members=1001,1002\n";
// Also serves as the trigger of RecruitFirstPage. The newline added after a trigger then makes a
// blank line in that script.
const std::string kBoard = "recv RecruitFirstPage pages=2 team=77,一起打怪,3,3:40-45 team=78,夜猎,2\n";
const std::string kTeammateMenu = "call ShowPlayerMenu role=1002 at=100,100\n";
const std::string kOwnMenu = "call ShowPlayerMenu role=1001 at=100,100\n";

struct Case {
    const char* name;
    std::string setup; // after the world and start; before start when the trigger is one
    std::string trigger;
    bool beforeStart = false;
    bool startsAgain = true; // whether a later start can succeed on this host
};

// Cases print by name in the test's output.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

std::vector<Case> Cases() {
    return {
        {"Invite", "", "recv Invite from=1004"},
        {"InviteRefusedBySwitch", "call SetAcceptInvites 0\n", "recv Invite from=1004"},
        {"InviteAnswer", kLedTeam, "recv InviteAnswer name=青竹"},
        {"Apply", kLedTeam, "recv Apply from=1004"},
        {"ApplyAnswer", "", "recv ApplyAnswer team=501 accept=0"},
        {"KickedOther", kLedTeam, "recv Kicked role=1003"},
        {"KickedOwn", kOtherLedTeam, "recv Kicked role=1001"},
        {"KickedLastOther", kPairTeam, "recv Kicked role=1002"},
        {"LeftOther", kLedTeam, "recv Left role=1003"},
        {"LeftOwn", kOtherLedTeam, "recv Left role=1001"},
        {"LeftLastOther", kPairTeam, "recv Left role=1002"},
        {"LootRuleProposal", kOtherLedTeam, "recv LootRuleProposal rule=1 team=501"},
        {"LootRuleResultAgreed", kLedTeam, "recv LootRuleResult rule=2 ok=1"},
        {"LootRuleResultRefused", kLedTeam, "recv LootRuleResult rule=2 ok=0"},
        {"LeaderChangedOther", kLedTeam, "recv LeaderChanged role=1002"},
        {"LeaderChangedOwn", kOtherLedTeam, "recv LeaderChanged role=1001"},
        {"TeamInfoCreated", "", "recv TeamInfo team=501 reason=0 rule=0 leader=1001 members=1001,1002,1003"},
        {"TeamInfoJoined", "", "recv TeamInfo team=501 reason=0 rule=1 leader=1002 members=1002,1001"},
        {"MemberJoined", kLedTeam, "recv MemberJoined role=1004"},
        {"MemberUpdate", kLedTeam, "recv MemberUpdate role=1002"},
        {"TeamDisbanded", kLedTeam, "recv TeamDisbanded"},
        {"MemberObjectId", kLedTeam, "recv MemberObjectId team=501 role=1002 obj=22:0"},
        {"ServerText", "", "recv ServerText text=服务器消息"},
        {"RecruitFirstPage", kLedTeam, kBoard},
        {"RecruitPage", kLedTeam + kBoard, "recv RecruitPage page=2 team=88,别的队,2"},
        {"RecruitOwnEntry", kLedTeam + kBoard, "recv RecruitOwnEntry name=我们的队 cond=3:40-45"},
        {"RecruitWithdraw", kLedTeam + kBoard, "recv RecruitWithdraw team=77"},
        {"RecruitApply", kLedTeam, "recv RecruitApply from=1004 prof=3 level=40"},
        {"BoardCloseNotice", kBoard, "hub 5 4"},
        {"InviteByName", "", "call InviteByName 青竹"},
        {"InviteByNameRefused", kOtherLedTeam, "call InviteByName 青竹"},
        {"InviteByRoleId", kLedTeam, "call InviteByRoleId 1004"},
        {"LeaveTeam", kLedTeam, "call LeaveTeam"},
        {"PlayerMenuQuery", "", "call ShowPlayerMenu role=1004 at=100,100"},
        {"MenuInvite", "call ShowPlayerMenu role=1004 at=100,100\nrecv TeamStateAnswer role=1004 state=2\n",
         "menu 101"},
        {"MenuApply", "call ShowPlayerMenu role=1004 at=100,100\nrecv TeamStateAnswer role=1004 state=3\n",
         "menu 102"},
        {"MenuLeave", kLedTeam + kOwnMenu, "menu 103"},
        {"MenuKick", kLedTeam + kTeammateMenu, "menu 104"},
        {"MenuChangeLeader", kLedTeam + kTeammateMenu, "menu 105"},
        {"MenuLootFree", kLedTeam + kOwnMenu + "menu 106\n", "menu 107"},
        {"MenuFamily", kLedTeam + kTeammateMenu, "menu 110"},
        {"MenuWhisper", kLedTeam + kTeammateMenu, "menu 202"},
        {"MenuTrade", kLedTeam + kTeammateMenu, "menu 203"},
        {"MenuFriend", kLedTeam + kTeammateMenu, "menu 204"},
        {"MenuEquipment", kLedTeam + kTeammateMenu, "menu 205"},
        {"MenuFollow", kLedTeam + kTeammateMenu, "menu 206"},
        {"MenuWorkSkills", kLedTeam + kTeammateMenu, "menu 207"},
        {"MenuWarSoul", kLedTeam + kTeammateMenu, "menu 208"},
        {"MenuWarSoulTrade", kLedTeam + kTeammateMenu, "menu 209"},
        {"MenuGarment", kLedTeam + kTeammateMenu, "menu 210"},
        {"MenuApprentice", kLedTeam + kTeammateMenu, "menu 211"},
        {"MenuTakeApprentice", kLedTeam + kTeammateMenu, "menu 212"},
        {"MenuSpirit", kLedTeam + kTeammateMenu, "menu 213"},
        {"MenuBattleTeam", kLedTeam + kTeammateMenu, "menu 214"},
        {"DeliverNotices", "recv Invite from=1004\nrecv Apply from=1003\n", "deliver"},
        {"InviteBoxYes", "recv Invite from=1004\ndeliver\n", "box yes"},
        {"InviteBoxNo", "recv Invite from=1004\ndeliver\n", "box no"},
        {"ApplyBoxYes", kLedTeam + "recv Apply from=1004\ndeliver\n", "box yes"},
        {"LootBoxYes", kOtherLedTeam + "recv LootRuleProposal rule=1 team=501\ndeliver\n", "box yes"},
        {"RecruitApplyBoxNo", kLedTeam + "recv RecruitApply from=1004 prof=3 level=40\ndeliver\n", "box no"},
        {"ResetInvites", kLedTeam + "recv Invite from=1004\n", "action 2"},
        {"ResetAll", kLedTeam + kBoard, "action 6"},
        {"StatusEnter", kLedTeam, "move status0 5,5"},
        {"StatusLeftPress", kLedTeam, "press status0 5,5"},
        {"StatusRightPress", kLedTeam, "press status0 5,5 button=right"},
        {"BoardApply", kBoard + "pick board/11 0\n", "press board/10 5,5"},
        {"BoardApplyInTeam", kLedTeam + kBoard + "pick board/11 0\n", "press board/10 5,5"},
        {"BoardWithdraw",
         kLedTeam + kBoard + "recv RecruitOwnEntry name=我们的队 cond=3:40-45\npick board/11 0\n",
         "press board/9 5,5"},
        {"BoardRecruit", kLedTeam + kBoard, "press board/8 5,5"},
        {"BoardNextPage", kBoard, "press board/5 5,5"},
        {"BoardClose", kBoard, "press board/0 5,5"},
        {"BoardEscape", kBoard + "press board 5,5\n", "key escape"},
        {"BoardWalkedAway", kBoard + "set role=1001 pos=200,200\n", "tick 1000"},
        {"ConditionsPublishEmpty", kLedTeam + kBoard + "press board/8 5,5\n", "press conditions/15 5,5"},
        {"ConditionsPublishFiltered", kLedTeam + kBoard + "press board/8 5,5\ntype conditions/2 我的队\n",
         "press conditions/15 5,5"},
        // The status window's own timer call, which ends its timer once the teammate has no object.
        {"StatusTimer", kLedTeam + "recv MemberObjectId team=501 role=1002 obj=none\n", "tick 500"},
        {"Release", kLedTeam + kBoard + "recv Invite from=1004\n", "release"},
        {"ReleaseInvitee", "recv Invite from=1004\ndeliver\n", "release"},
        // Start-up, and each way it fails: once (a start inside the failed one's release then
        // works), or for good.
        {"Start", "", "start", true},
        {"StartRefusedBoxes", "refuse action 3 13 once\n", "start", true},
        {"StartRefusedTeamMessages", "refuse hub 9 0 once\n", "start", true},
        {"StartRefusedReset", "refuse action 6 13 once\n", "start", true},
        {"StartRefusedBoardCloser", "refuse hub 5 4 once\n", "start", true},
        {"StartRefusedLocations", "refuse action 4185 3 once\n", "start", true},
        {"StartWithoutMenu", "package drop=480\n", "start", true, false},
        {"StartWithoutStatusWindow", "package drop=481\n", "start", true, false},
        {"StartWithoutBoard", "package drop=48115\n", "start", true, false},
        {"StartWithoutConditions", "package drop=48140\n", "start", true, false},
        {"StartWithoutDataCenter", "host without=data-center\n", "start", true, false},
        {"StartWithoutTable", "host without=script-table\n", "start", true, false},
    };
}

// What a hook plays inside the call it fires on: `first` on the hooked call, and `second`, when
// there is one, armed beside it (two deep when its call comes inside the first one's step).
struct HookStep {
    const char* name;
    const char* first;
    const char* second;
    bool everyCall;     // on every call of the step, not only on the first of each kind
    bool withoutModule; // also where the host holds no module: inside start-up and release
};

const HookStep kHookSteps[] = {
    {"release", "release", nullptr, true, false},
    {"release and a start inside it", "release", "on unlisten: start", true, false},
    {"start", "start", nullptr, true, true},
    {"leave", "call LeaveTeam", nullptr, false, false},
    {"team replaced", "recv TeamInfo team=502 reason=4 rule=1 leader=1004 members=1004,1001", nullptr, false,
     false},
    {"board page", "recv RecruitPage page=2 team=88,别的队,2", nullptr, false, false},
    {"notices handed back", "deliver", nullptr, false, false},
    {"box answered", "box no", nullptr, false, false},
    {"time", "tick 500", nullptr, false, false},
    // Where status0's corner is: the frame when it is shown, whatever lies there when it is not.
    {"press", "press desktop 13,155", nullptr, false, false},
    {"typing", "type desktop 你好", nullptr, false, false},
};

const char* const kHookKinds[] = {
    "line",
    "notify",
    "send",
    "snapshot",
    "post",
    "command",
    "show",
    "notice",
    "box",
    "timer",
    "log",
    "friend",
    "trade",
    "family",
    "battleteam",
    "apprentice",
    "take-apprentice",
    "workskills",
    "filter",
    "listen",
    "unlisten",
};

// The newline at the end of the text adds no empty last entry, and an empty text gives no lines.
// TriggerLines relies on these counts.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

struct Played {
    int exit;
    std::vector<std::string> lines;
    std::string errors;
    std::vector<std::string> leftovers; // once the run released what it left
};

// Plays the text; with `restart`, then releases a module left live and starts one afresh, which
// must form a team as on a fresh host.
Played Play(const std::string& text, bool restart) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream trace;
    std::ostringstream errors;
    int exit = 0;
    {
        sandbox::LiveScenario live(host, &CreateTavrel, "", trace, "");
        exit = live.Play(text, "reentry.scn", errors);
        if (exit == sandbox::kScenarioPassed && restart) {
            const std::string again = std::string(live.GetRig().Started() ? "release\n" : "") +
                                      "start\nexpect create 1\n"
                                      "recv TeamInfo team=503 reason=4 rule=0 leader=1001 members=1001,1002\n"
                                      "expect line \"你创建了队伍！\"\nexpect handled 1\n";
            exit = live.Play(again, "restart", errors);
        }
    }
    return {exit, SplitLines(trace.str()), errors.str(), host.Leftovers()};
}

// Skips leading spaces, so an indented trace line is sorted by its kind too. A blank line gives an
// empty word, which matches no hook kind.
std::string FirstWord(const std::string& line) {
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
        return "";
    }
    const size_t end = line.find(' ', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Counts from 0: index 1 of "send Leave team=501 role=1001" is "Leave". The loop's body is empty
// because the reading happens in its condition.
std::string Word(const std::string& line, int index) {
    std::istringstream in(line);
    std::string word;
    for (int i = 0; i <= index && (in >> word); ++i) {
    }
    return word;
}

// The hook (kind and filter) that the call of this trace line takes; empty when the line is not a
// host call a hook can take.
std::string HookFor(const std::string& line) {
    const std::string kind = FirstWord(line);
    // A box's answer is the host's own doing, not a call of the module.
    if (line.rfind("box answered", 0) == 0) {
        return "";
    }
    if (std::find(std::begin(kHookKinds), std::end(kHookKinds), kind) == std::end(kHookKinds)) {
        return "";
    }
    // These kinds cover many different calls, so the second word joins the hook: a Leave message
    // gives "send Leave". With "send" alone, the hook would fire at the first message and a step
    // that sends two different ones would have only one of them tested.
    if (kind == "send" || kind == "post" || kind == "command" || kind == "show" || kind == "notify") {
        return kind + " " + Word(line, 1);
    }
    return kind;
}

std::string Prelude(const Case& c) {
    return kWorld + (c.beforeStart ? c.setup : "start\n" + c.setup);
}

// The trace lines of the case's trigger alone: what the setup prints is played first on its own.
std::vector<std::string> TriggerLines(const Case& c) {
    const Played setup = Play(Prelude(c), false);
    const Played whole = Play(Prelude(c) + c.trigger + "\n", false);
    EXPECT_EQ(setup.exit, 0) << setup.errors;
    EXPECT_EQ(whole.exit, 0) << whole.errors;
    if (whole.lines.size() < setup.lines.size()) {
        return {};
    }
    return {whole.lines.begin() + static_cast<std::ptrdiff_t>(setup.lines.size()), whole.lines.end()};
}

// A host call of the trigger as a hook takes it: the kind with its filter, and which call of them.
struct HookedCall {
    std::string hook;
    int nth;
};

std::vector<HookedCall> HookedCalls(const Case& c) {
    std::vector<HookedCall> calls;
    // The loads of start-up print no line of their own; they come first.
    if (c.trigger == "start") {
        calls.push_back({"package", 1});
        if (c.setup.find("without=script-table") == std::string::npos) {
            calls.push_back({"table", 1});
        }
    }
    std::map<std::string, int> seen;
    for (const std::string& line : TriggerLines(c)) {
        const std::string hook = HookFor(line);
        if (!hook.empty()) {
            calls.push_back({hook, ++seen[hook]});
        }
    }
    return calls;
}

// Matches at the start of a line only, so the word searched for inside a quoted text does not
// count.
bool Has(const std::vector<std::string>& lines, const std::string& prefix) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// Holds no state, since Play builds all that a run needs. The class is there to give TEST_P its
// parameter type.
class Reentry : public testing::TestWithParam<Case> {};

TEST_P(Reentry, EveryHostCallOfTheStepMayCallBack) {
    const Case& c = GetParam();
    const std::vector<HookedCall> calls = HookedCalls(c);
    ASSERT_FALSE(calls.empty()) << c.name << " makes no host call a hook can take";

    for (const HookedCall& call : calls) {
        for (const HookStep& step : kHookSteps) {
            const bool answersBox = std::string(step.first).rfind("box", 0) == 0;
            // The box a hook answers is opened before the case; cases that answer boxes of their
            // own, or that start the module, have no room for it.
            // Inside start-up and release only a start can play: the host holds no module to call.
            const bool withoutModule = c.trigger == "start" || c.trigger == "release";
            const bool skip =
                (withoutModule && !step.withoutModule) || (call.nth > 1 && !step.everyCall) ||
                (answersBox && (c.beforeStart || (c.setup + c.trigger).find("box") != std::string::npos));
            if (skip) {
                continue;
            }
            const std::string hook =
                "on " + call.hook + " nth=" + std::to_string(call.nth) + ": " + step.first;
            const std::string where = std::string(c.name) + ", " + hook + (step.second ? ", " : "") +
                                      (step.second ? step.second : "");
            const std::string hooks = hook + "\n" + (step.second ? std::string(step.second) + "\n" : "");
            const std::string prelude =
                c.beforeStart
                    ? kWorld + c.setup
                    : kWorld + "start\n" + (answersBox ? "recv Invite from=1005\ndeliver\n" : "") + c.setup;
            const Played played = Play(prelude + hooks + c.trigger + "\n", c.startsAgain);
            EXPECT_EQ(played.exit, 0) << where << "\n" << played.errors;
            EXPECT_TRUE(Has(played.lines, "on ")) << where << ": the hook never fired";
            EXPECT_FALSE(Has(played.lines, "late ")) << where << ": a released module called the host";
            EXPECT_FALSE(Has(played.lines, "leftover ")) << where << ": a registration outlived its module";
            EXPECT_TRUE(played.leftovers.empty()) << where;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, Reentry, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& param) {
                             // The case's name ends the test's name, as in
                             // Steps/Reentry.EveryHostCallOfTheStepMayCallBack/Invite, so one step
                             // can be picked with a test filter.
                             return std::string(param.param.name);
                         });

} // namespace

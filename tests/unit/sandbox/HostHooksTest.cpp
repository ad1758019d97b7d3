// The host's hooks: steps played from inside the module's calls into the host, and the calls of a
// module that has been released.

#include "sandbox/trace/HostHooks.h"
#include "host/TimerListener.h"
#include "sandbox/host/SandboxHost.h"
#include "support/Bytes.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

using test::Bytes;
using test::Gbk;

namespace {

using Lines = std::vector<std::string>;

// Gives the timer row a real listener to register. Its callback does nothing, because the row is
// about the AddTimer call and not about a timer that runs out.
class NoTimer final : public ITimerListener {
public:
    void OnTimer(int32_t /*arg*/) override {}
};

// Lays out the request that the trace reads as Invite: the 16-bit number 9, a zero byte, 40 more
// zero bytes, then the target. The target thus starts at offset 43 (2 + 1 + 40) and the message is
// 47 bytes long; a change to the filler would move the target away from where the trace reads it.
std::vector<uint8_t> InviteMessage(int32_t target) {
    Bytes message;
    message.U16(9).U8(0);
    for (int i = 0; i < 40; ++i) {
        message.U8(0);
    }
    message.I32(target);
    return message.Data();
}

// Passes the caller's own buffer by pointer, not a copy. The send listener test depends on this
// when its step overwrites that buffer in the middle of the call.
void Send(sandbox::SandboxHost& host, const std::vector<uint8_t>& message) {
    host.Services()->m_pNetOutput->Send(message.data(), static_cast<int32_t>(message.size()));
}

// Takes UTF-8 so that cases stay readable, and converts to GBK because that is what the module
// hands the host. The converted temporary lives until ShowMessage returns.
void Say(sandbox::SandboxHost& host, const std::string& utf8) {
    host.Services()->GetMessageOutput()->ShowMessage(0, Gbk(utf8).c_str());
}

// One call of each kind a hook arms on, made as the module makes it, and the line it traces (none
// when empty).
struct KindCase {
    const char* call;
    std::function<void(sandbox::SandboxHost&)> make;
    const char* line;
};

// Shared by the two tests that go through every kind. Both make each call twice on one host, so a
// row has to trace the same line each time it runs. The listener and the table are static, so the
// listener's address stays valid for each host that is given it.
const std::vector<KindCase>& KindCases() {
    static NoTimer timer;
    static const std::vector<KindCase> cases = {
        {"line", [](auto& h) { Say(h, "队伍"); }, R"(line "队伍")"},
        {"notify", [](auto& h) { h.Services()->GetEventNotifier()->Notify(668, 0, 0, 0); }, "notify 668"},
        {"send", [](auto& h) { Send(h, InviteMessage(1003)); }, "send Invite target=1003"},
        {"snapshot",
         [](auto& h) {
             // The arguments decide how PostAction is traced: this 82-byte record gives a snapshot
             // line, while the one-byte post in the released-module test below gives an action
             // post line.
             const std::array<uint8_t, 82> snapshot{};
             h.Services()->m_pActionService->PostAction(snapshot.data(), 82, 23, 12, h.GetWorld().Player());
         },
         "snapshot before=- after=-"},
        {"post", [](auto& h) { h.Services()->m_pUIRouter->Post(122, 2, 1001, 0); }, "post 122 2 1001 0"},
        {"command", [](auto& h) { h.Services()->m_pUIRouter->PostCommand(300, 1, 2, 3); },
         "command 300 1 2 3"},
        {"show", [](auto& h) { h.Services()->m_pUIRouter->Show(48115, 0); }, "show 48115 0"},
        {"notice", [](auto& h) { h.Services()->GetEventHub()->WithdrawNotices(1); },
         "notice withdraw-type 1"},
        {"box",
         [](auto& h) { h.Services()->m_pUIRouter->OpenConfirmBox("ok?", 0, 0, 0, nullptr, 0, 0, 0, 7); },
         R"(box open id=7 "ok?")"},
        {"timer", [](auto& h) { h.Services()->m_pTimerService->AddTimer(0, &timer, 500, "t"); },
         R"(timer add 500 "t")"},
        {"log", [](auto& h) { h.Services()->m_pLogSink->Write("x", 0, 0, 0, 0, 0); }, R"(log "x")"},
        {"friend", [](auto& h) { h.Services()->GetSocialService()->AddFriend(1002); }, "friend 1002"},
        {"trade", [](auto& h) { h.Services()->GetTradeService()->RequestTrade(12, 0); }, "trade 12:0"},
        {"family", [](auto& h) { h.Services()->GetFamilyService()->InviteToFamily(1002); }, "family 1002"},
        {"battleteam", [](auto& h) { h.Services()->GetBattleTeamService()->InviteToBattleTeam(1002); },
         "battleteam 1002"},
        {"apprentice",
         [](auto& h) { h.Services()->GetSocialService()->GetMasterService()->AskToBeApprentice(1002); },
         "apprentice 1002"},
        {"take-apprentice",
         [](auto& h) { h.Services()->GetSocialService()->GetMasterService()->TakeApprentice(1002); },
         "take-apprentice 1002"},
        {"workskills",
         [](auto& h) { static_cast<IWorkSkillList*>(h.GetWorld().Player()->GetList(14))->ShowFor(12, 0); },
         "workskills 12:0"},
        {"filter",
         [](auto& h) {
             char out[32];
             h.Services()->GetWordFilter()->Filter("abc", out, 3, 0);
         },
         R"(filter "abc")"},
        {"listen", [](auto& h) { h.Services()->GetEventHub()->AddListener(nullptr, 9, 0); },
         "listen hub 9 0"},
        {"unlisten", [](auto& h) { h.Services()->GetEventHub()->RemoveListener(nullptr, 9, 0); },
         "unlisten hub 9 0"},
        // A refused package or table says why.
        {"package",
         [](auto& h) { h.Services()->m_pPackageLoader->OpenPackage("Data\\none.res", 0, nullptr); },
         R"(package refused "no package path or key")"},
        {"table", [](auto& h) { h.Services()->m_pScriptLoader->LoadTable("Data\\none.cse", nullptr); },
         R"(table refused "no table path or sink")"},
    };
    return cases;
}

class HostHooksTest : public ::testing::Test {
protected:
    // The player has to exist before a row runs, since the workskills row calls through the
    // pointer that Player() returns.
    HostHooksTest() { m_Host.GetWorld().SetPlayer(1001); }

    // Taking the step's lines also empties them, so each comparison sees only what was traced
    // since the last one.
    Lines Take() { return m_Host.GetTrace().TakeStep(); }
    // A step that only marks where it played.
    std::function<void()> Mark(std::string mark) {
        // The mark is captured by value, as the step runs long after this function has returned.
        // The captured fixture must outlive the hook, which it does because the host that holds
        // the hooks is its member.
        return [this, mark] { m_Host.GetTrace().Add(mark); };
    }

    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
};

TEST_F(HostHooksTest, EveryKindOfCallPlaysItsHookOnceInsideTheCall) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.call);
        EXPECT_TRUE(sandbox::HostHooks::IsCall(c.call));
        const Lines traced = *c.line == '\0' ? Lines{} : Lines{c.line};
        // An empty filter accepts whatever the call carries.
        m_Host.Hooks().Arm(c.call, "", Mark("step"));
        c.make(m_Host);
        // The call's own line comes first, then the hook's announcement, then what the step
        // traces. For the notify row that is "notify 668", "on notify", "step".
        Lines fired = traced;
        fired.insert(fired.end(), {std::string("on ") + c.call, "step"});
        EXPECT_EQ(Take(), fired);
        EXPECT_FALSE(m_Host.Hooks().Armed());
        // The hook was used up by the first call, so the same call now leaves only its own line.
        c.make(m_Host);
        EXPECT_EQ(Take(), traced);
    }
}

TEST_F(HostHooksTest, AReleasedModulesCallsAreLateAndFireNothing) {
    for (const KindCase& c : KindCases()) {
        SCOPED_TRACE(c.call);
        const Lines traced = *c.line == '\0' ? Lines{} : Lines{c.line};
        m_Host.Hooks().Arm(c.call, "", Mark("step"));
        // Released after arming, so the test shows that a late call neither plays the hook nor
        // uses it up.
        m_Host.SetModuleReleased(true);
        c.make(m_Host);
        EXPECT_EQ(Take(), traced.empty() ? Lines{} : Lines{"late " + traced[0]});
        EXPECT_TRUE(m_Host.Hooks().Armed());
        // The hook waits for a module that may call.
        m_Host.SetModuleReleased(false);
        c.make(m_Host);
        Lines fired = traced;
        fired.insert(fired.end(), {std::string("on ") + c.call, "step"});
        EXPECT_EQ(Take(), fired);
    }
    // Calls that no hook arms on are late too; the host's own lines are not.
    m_Host.SetModuleReleased(true);
    m_Host.Services()->GetEventHub()->AddListener(nullptr, 9, 0);
    m_Host.Services()->m_pActionService->PostAction("x", 1, 5, 6, m_Host.GetWorld().Player());
    m_Host.Services()->m_pUIRouter->OpenConfirmBox("ok?", 0, 0, 0, nullptr, 0, 0, 0, 7);
    // The host answers, not the module, so the line carries no "late" even though the module is
    // released. The box that was opened late can still be answered: its id 7 comes back with code
    // 1.
    m_Host.AnswerBox(0, 1);
    EXPECT_EQ(Take(), (Lines{"late listen hub 9 0", "late action post 5 6 len=1",
                             R"(late box open id=7 "ok?")", "box answered id=7 code=1"}));
}

TEST_F(HostHooksTest, AFilterPicksTheCallItHooks) {
    struct Case {
        const char* label;
        const char* call;
        std::string filter;
        std::function<void(sandbox::SandboxHost&)> make;
        bool fires;
    };
    // Each kind compares the filter with its own text: the message for line, log and filter, the
    // request's name for send, the window number for post and the event number for notify. Except
    // for globs the match is on the whole text, so "12" does not match window 122.
    const Case cases[] = {
        {"a glob on the decoded text", "line", "*队伍*", [](auto& h) { Say(h, "加入队伍成功"); }, true},
        {"the glob is the whole text", "line", "队伍", [](auto& h) { Say(h, "加入队伍成功"); }, false},
        {"an escaped star is a star", "line", R"(a\*b)", [](auto& h) { Say(h, "a*b"); }, true},
        {"an escaped star is no wildcard", "line", R"(a\*b)", [](auto& h) { Say(h, "axb"); }, false},
        {"the text without the trace's quotes and escapes", "line", R"(say "hi"\)",
         [](auto& h) { Say(h, R"(say "hi"\)"); }, true},
        {"a log line", "log", "x*", [](auto& h) { h.Services()->m_pLogSink->Write("xyz", 0, 0, 0, 0, 0); },
         true},
        {"a filtered text", "filter", "a*c",
         [](auto& h) {
             char out[32];
             h.Services()->GetWordFilter()->Filter("abc", out, 3, 0);
         },
         true},
        {"the request's name", "send", "Invite", [](auto& h) { Send(h, InviteMessage(1003)); }, true},
        {"another request's name", "send", "InviteAnswer", [](auto& h) { Send(h, InviteMessage(1003)); },
         false},
        {"the window number", "post", "122", [](auto& h) { h.Services()->m_pUIRouter->Post(122, 2, 0, 0); },
         true},
        {"not a prefix of it", "post", "12", [](auto& h) { h.Services()->m_pUIRouter->Post(122, 2, 0, 0); },
         false},
        {"the event number", "notify", "668",
         [](auto& h) { h.Services()->GetEventNotifier()->Notify(668, 0, 0, 0); }, true},
        {"another event", "notify", "669",
         [](auto& h) { h.Services()->GetEventNotifier()->Notify(668, 0, 0, 0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A row that does not fire leaves its hook armed, and without this it could fire in the
        // next row that makes the same kind of call.
        m_Host.Hooks().Clear();
        m_Host.Hooks().Arm(c.call, c.filter, Mark("step"));
        c.make(m_Host);
        const Lines lines = Take();
        // A step plays after its call has been traced, so the mark is the last line exactly when
        // the hook fired. Each row's call traces at least one line, which back() needs.
        EXPECT_EQ(lines.back() == "step", c.fires);
        EXPECT_EQ(m_Host.Hooks().Armed(), !c.fires);
    }
}

TEST_F(HostHooksTest, EveryHookACallMatchesPlaysInArmingOrderAndNoneFiresForTheStepsCalls) {
    // Both line hooks speak a line themselves. If calls made by a step could fire hooks, "first"
    // would set off the second hook early, and the trace would no longer show each step's line
    // directly after its own "on line".
    m_Host.Hooks().Arm("line", "", [this] { Say(m_Host, "first"); });
    m_Host.Hooks().Arm("notify", "", Mark("never"));
    m_Host.Hooks().Arm("line", "", [this] { Say(m_Host, "second"); });
    Say(m_Host, "x");
    EXPECT_EQ(Take(), (Lines{R"(line "x")", "on line", R"(line "first")", "on line", R"(line "second")"}));
    // The notify hook still waits.
    EXPECT_TRUE(m_Host.Hooks().Armed());
    m_Host.Hooks().Clear();
    // Clear dropped the waiting hook, so this call would trace "never" if the hook were still
    // there.
    m_Host.Services()->GetEventNotifier()->Notify(1, 0, 0, 0);
    EXPECT_EQ(Take(), (Lines{"notify 1"}));
}

TEST_F(HostHooksTest, AStepThatReleasesTheModuleLeavesTheLaterHooksArmed) {
    // The line "x" matches both hooks, but the first step releases the module, so the second is
    // held back. "y" is late and fires nothing, and "z", spoken once the module may call again,
    // plays the second hook.
    m_Host.Hooks().Arm("line", "", [this] { m_Host.SetModuleReleased(true); });
    m_Host.Hooks().Arm("line", "", Mark("second"));
    Say(m_Host, "x");
    Say(m_Host, "y");
    EXPECT_EQ(Take(), (Lines{R"(line "x")", "on line", R"(late line "y")"}));
    m_Host.SetModuleReleased(false);
    Say(m_Host, "z");
    EXPECT_EQ(Take(), (Lines{R"(line "z")", "on line", "second"}));
}

TEST_F(HostHooksTest, TheSendListenerHearsTheMessageAsSentOnceTheHookHasPlayed) {
    std::vector<std::vector<uint8_t>> heard;
    // The bytes are copied out because a span only views the sender's memory, which need not
    // outlast the callback.
    m_Host.SetSendListener(
        [&heard](std::span<const uint8_t> message) { heard.emplace_back(message.begin(), message.end()); });
    std::vector<uint8_t> message = InviteMessage(1003);
    // Keeps what the message was before the step overwrites it, for the comparison at the end.
    const std::vector<uint8_t> sent = message;
    // The step sends a message of its own and then spoils the caller's buffer, as a module that
    // the step released would leave it.
    m_Host.Hooks().Arm("send", "", [&] {
        Send(m_Host, InviteMessage(1004));
        std::fill(message.begin(), message.end(), uint8_t{0xEE});
    });
    Send(m_Host, message);
    // The inner message is heard first, because the outer call plays its hook before it tells the
    // listener. The outer one arrives without the 0xEE bytes, so the listener must be given a copy
    // taken before the step ran.
    EXPECT_EQ(heard, (std::vector<std::vector<uint8_t>>{InviteMessage(1004), sent}));
    EXPECT_EQ(Take(), (Lines{"send Invite target=1003", "on send", "send Invite target=1004"}));
}

TEST_F(HostHooksTest, AnNthHookLetsTheEarlierMatchingCallsBy) {
    // Only calls that pass the filter are counted: "b1" is the first, "a" does not count, "b2" is
    // the second and "b3" the third, which plays the step. "b4" finds the hook used up.
    m_Host.Hooks().Arm("line", "b*", Mark("third b"), 3);
    for (const char* text : {"b1", "a", "b2", "b3", "b4"}) {
        Say(m_Host, text);
    }
    EXPECT_EQ(Take(), (Lines{R"(line "b1")", R"(line "a")", R"(line "b2")", R"(line "b3")", "on line",
                             "third b", R"(line "b4")"}));
}

// A host call belongs to the module the host is calling into, even when another has started since.
TEST_F(HostHooksTest, EachLifeIsReleasedOnItsOwn) {
    sandbox::HostHooks& hooks = m_Host.Hooks();
    const uint32_t first = hooks.BeginLife();
    // Names the life that calls belong to while no Entry is open.
    hooks.Hold(first);
    uint32_t second = 0;
    {
        // Makes the first life the current one until the end of the block. Entries nest, and
        // leaving one gives the calls back to the life around it.
        const sandbox::HostHooks::Entry inFirst(hooks, first);
        // The life ends while the host is still inside a call into it, so whatever is traced under
        // this Entry from here on is late.
        hooks.EndLife(first);
        {
            // The first one's Release starts another, whose calls are its own.
            second = hooks.BeginLife();
            const sandbox::HostHooks::Entry inSecond(hooks, second);
            Say(m_Host, "new");
            // Holding the second life does not affect the Entry still open around this block,
            // which is why "old" below is late and not taken for the second life's call.
            hooks.Hold(second);
        }
        // Back in the first one's call: what it still does is late.
        Say(m_Host, "old");
    }
    // Outside every call, the host's calls go to the module it holds.
    Say(m_Host, "held");
    EXPECT_EQ(Take(), (Lines{R"(line "new")", R"(late line "old")", R"(line "held")"}));
    // The held life has now ended too, and with no Entry open its state decides, so the next line
    // is late.
    hooks.EndLife(second);
    Say(m_Host, "gone");
    EXPECT_EQ(Take(), (Lines{R"(late line "gone")"}));
}

TEST(ModuleHarnessRelease, TellsTheHostAndAStartEndsIt) {
    test::ModuleHarness h;
    h.AddStandardCast();
    // Start returns 1 when the module came up. The released flag is checked only after that,
    // because a failed start would leave it set.
    ASSERT_EQ(h.Start(), 1);
    EXPECT_FALSE(h.Host().ModuleReleased());
    h.Release();
    EXPECT_TRUE(h.Host().ModuleReleased());
    // What the module does inside Release is not late.
    EXPECT_FALSE(test::HasPrefix(h.Lines(), "late "));
    h.Host().Services()->GetMessageOutput()->ShowMessage(0, "after");
    EXPECT_EQ(h.Lines(), (Lines{R"(late line "after")"}));
    // A start that fails leaves the module released; one that succeeds ends it.
    ASSERT_EQ(h.Start(2), 0);
    EXPECT_TRUE(h.Host().ModuleReleased());
    ASSERT_EQ(h.Start(), 1);
    EXPECT_FALSE(h.Host().ModuleReleased());
}

} // namespace

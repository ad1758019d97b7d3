// Release paths as tables: the module started without each service it can live without, taken
// through a life that opens a box, runs the status windows' timers and the board's time-axis
// timer, then released with all of it open; and the module started again after a release, linked
// in and through the shared library as the sandbox loads it.

#include "module/CTavrel.h"
#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/screen/Screen.h"
#include "support/ModuleHarness.h"
#include "tavrel/Tavrel.h"
#include "toolkit/XWindow.h"

#include <gtest/gtest.h>

#include <functional>

using sandbox::Service;
using test::Bytes;

namespace {

// What the life below left open just before the release.
struct Open {
    bool box;
    bool timers; // host timers of the status windows
    bool board;  // the board shown, its time-axis timer running

    bool operator==(const Open&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Open& open) {
    return out << "box=" << open.box << " timers=" << open.timers << " board=" << open.board;
}

// A team of three, an invitation from 1004 turned into a box, a first page of the board, a second
// of time.
Open Live(test::ModuleHarness& h) {
    h.Recv(h.TeamInfoBody(501, 0, 0, 1001, {1001, 1002, 1003}));
    h.Recv(Bytes().U8(0).I32(1004).I32(7).Field("青竹").I32(1001));
    h.Host().DeliverNotices();
    h.Recv(Bytes().U8(28).Zeros(16).I32(1).I32(1).I32(77).Field("一队").I32(0).I32(3));
    h.Host().Advance(1000);
    XWindow* board = h.Host().GetScreen().FindWindow("board");
    return Open{!h.Host().OpenBoxes().empty(), h.Host().NextTimerDue().has_value(),
                board != nullptr && board->IsVisible() && h.Host().GetScreen().Desktop().NextTimerDue() >= 0};
}

struct ReleaseCase {
    const char* name;
    std::function<void(sandbox::SandboxHost&)> configure;
    Open open;
};

} // namespace

TEST(FailureMatrix, ReleasedWithBoxTimersAndBoardOpenLeavesNothingWhateverServiceIsMissing) {
    const auto without = [](Service s) { return [s](sandbox::SandboxHost& host) { host.Without(s); }; };
    const ReleaseCase cases[] = {
        {"every service", [](auto&) {}, {true, true, true}},
        {"box registration refused", [](auto& host) { host.RefuseAction(3, 13); }, {false, true, true}},
        {"no message output", without(Service::MessageOutput), {true, true, true}},
        {"no event notifier", without(Service::EventNotifier), {true, true, true}},
        {"no social service", without(Service::Social), {true, true, true}},
        {"no master service", without(Service::Master), {true, true, true}},
        {"no trade service", without(Service::Trade), {true, true, true}},
        {"no word filter", without(Service::WordFilter), {true, true, true}},
        {"no family service", without(Service::Family), {true, true, true}},
        {"no battle-team service", without(Service::BattleTeam), {true, true, true}},
        {"no network output", without(Service::NetworkOutput), {true, true, true}},
        {"no scene", without(Service::Scene), {true, true, true}},
        {"no log sink", without(Service::LogSink), {true, true, true}},
        {"no timer service", without(Service::Timer), {true, false, true}},
        {"no resources", without(Service::Resources), {true, true, true}},
        {"no local player", without(Service::LocalPlayer), {true, false, true}},
        {"no UI router", without(Service::UiRouter), {false, true, false}},
    };
    for (const ReleaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModuleHarness h;
        h.AddStandardCast();
        c.configure(h.Host());
        ASSERT_EQ(h.Start(), 1);
        EXPECT_EQ(Live(h), c.open);
        h.Release();
        EXPECT_TRUE(h.Host().Leftovers().empty()) << "left registered: " << h.Host().Leftovers().front();
        EXPECT_EQ(CTavrel::FindInstance(), nullptr) << "the released module is gone";
        h.Lines();

        // A box that outlived the module closes without building a module or sending anything.
        if (!h.Host().OpenBoxes().empty()) {
            EXPECT_EQ(h.Host().AnswerBox(0, 1), 1);
            EXPECT_EQ(CTavrel::FindInstance(), nullptr) << "the answer built a module";
            EXPECT_TRUE(h.Host().Sent().empty());
            EXPECT_TRUE(h.Host().Leftovers().empty());
            EXPECT_EQ(h.Lines(), std::vector<std::string>{"box answered id=7 code=1"});
        }
    }
}

TEST(FailureMatrix, AReleasedModuleStartsAgainLinkedInAndThroughItsLibrary) {
    const struct {
        const char* name;
        bool library;
        bool reload; // the library is unloaded and loaded again between lives
    } cases[] = {
        {"linked in", false, false},
        {"library kept loaded", true, false},
        {"library loaded again for each life", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ModuleHarness h;
        h.AddStandardCast();
        sandbox::ModuleLoader loader;
        CreateTavrelFn create = &CreateTavrel;
        for (int life = 0; life < 3; ++life) {
            SCOPED_TRACE("life " + std::to_string(life));
            if (c.library && (life == 0 || c.reload)) {
                ASSERT_TRUE(loader.Load(TAVREL_MODULE_PATH)) << loader.Error();
                create = loader.Entry();
            }
            ITavrel* module = nullptr;
            ASSERT_EQ(create(1, h.Host().Services(), &module), 1);
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(module->GetTeamId(), 0) << "a new module knows no team";
            EXPECT_EQ(Live(h), (Open{true, true, true}));
            EXPECT_EQ(module->GetTeamId(), 501);
            module->Release();
            EXPECT_TRUE(h.Host().Leftovers().empty()) << "left registered: " << h.Host().Leftovers().front();
            // The box goes before the library that holds its listener. Its answer builds no module:
            // the linked-in one is observed directly, a library's by what a built one would
            // register or send.
            h.Host().ClearSent();
            h.Lines();
            EXPECT_EQ(h.Host().AnswerBox(0, 1), 1);
            EXPECT_EQ(CTavrel::FindInstance(), nullptr);
            EXPECT_TRUE(h.Host().Sent().empty());
            EXPECT_TRUE(h.Host().Leftovers().empty());
            EXPECT_EQ(h.Lines(), std::vector<std::string>{"box answered id=7 code=1"});
        }
    }
}

// Start-up and release: every failing step answers 0, logs its line and leaves nothing registered.

#include "core/CLog.h"
#include "sandbox/host/PackageLoader.h"
#include "sandbox/scenario/LineMatch.h"
#include "support/DataFolder.h"
#include "support/ModuleHarness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <utility>

using test::HasLine;

namespace {

// The trace line of a failed start, compared whole through HasLine. The start without a log sink
// is expected to give the same text behind "debug" instead of "log".
const char* const kFailureLine = "log \"Tavrel - 创建组队模块失败\"";

struct FailureCase {
    const char* name;
    std::function<void(sandbox::SandboxHost&)> configure;
};

// Each row breaks one thing start-up cannot do without. Action 3 13 has no row because the module
// still starts when that registration is refused, only without boxes, as the failure matrix
// expects.
std::vector<FailureCase> FailureCases() {
    using sandbox::Service;
    // The refusal rows follow the order in which a good start registers, so each later row leaves
    // more to withdraw. With hub 5 4 refused, for example, hub 9 0 and actions 2 13 and 6 13 have
    // already been registered and must be gone afterwards.
    return {
        {"no UI package loader", [](auto& host) { host.Without(Service::UiPackage); }},
        {"no script-table loader", [](auto& host) { host.Without(Service::ScriptTable); }},
        {"no menu description", [](auto& host) { host.GetPackageLoader().DropDescription(480); }},
        {"no status description", [](auto& host) { host.GetPackageLoader().DropDescription(481); }},
        {"no recruit board description", [](auto& host) { host.GetPackageLoader().DropDescription(48115); }},
        {"no recruit-conditions description",
         [](auto& host) { host.GetPackageLoader().DropDescription(48140); }},
        {"no data center for the conditions dialog", [](auto& host) { host.Without(Service::DataCenter); }},
        {"no event hub", [](auto& host) { host.Without(Service::EventHub); }},
        {"no action service", [](auto& host) { host.Without(Service::ActionService); }},
        {"team messages refused", [](auto& host) { host.RefuseHub(9, 0); }},
        {"action 2 refused", [](auto& host) { host.RefuseAction(2, 13); }},
        {"action 6 refused", [](auto& host) { host.RefuseAction(6, 13); }},
        {"board closer refused", [](auto& host) { host.RefuseHub(5, 4); }},
        {"location answers refused", [](auto& host) { host.RefuseAction(4185, 3); }},
    };
}

} // namespace

TEST(Startup, EveryFailingStepAnswersZeroLogsAndWithdrawsItsRegistrations) {
    for (const FailureCase& c : FailureCases()) {
        SCOPED_TRACE(c.name);
        test::ModuleHarness h;
        h.AddStandardCast();
        c.configure(h.Host());
        // A non-null start value, never dereferenced: only a call that writes null on failure can
        // pass the check below.
        ITavrel* out = reinterpret_cast<ITavrel*>(&h);
        EXPECT_EQ(CreateTavrel(1, h.Host().Services(), &out), 0);
        EXPECT_EQ(out, nullptr);
        EXPECT_TRUE(HasLine(h.Lines(), kFailureLine));
        // front() is safe on an empty list here, because the streamed message is evaluated only
        // when the expectation fails.
        EXPECT_TRUE(h.Host().Leftovers().empty()) << "left registered: " << h.Host().Leftovers().front();

        // The next start on a sound host builds a new module object.
        test::ModuleHarness sound;
        sound.AddStandardCast();
        EXPECT_EQ(sound.Start(), 1);
    }
}

// Unlike a start that fails midway, which sets out to null, a call refused for its arguments must
// leave out as it was. The sentinel is just an address to compare with.
TEST(Startup, WrongArgumentsBuildNothing) {
    test::ModuleHarness h;
    ITavrel* sentinel = reinterpret_cast<ITavrel*>(&h);
    ITavrel* out = sentinel;
    EXPECT_EQ(CreateTavrel(2, h.Host().Services(), &out), 0);
    EXPECT_EQ(out, sentinel) << "out is untouched";
    EXPECT_EQ(CreateTavrel(1, nullptr, &out), 0);
    EXPECT_EQ(out, sentinel);
    EXPECT_EQ(CreateTavrel(1, h.Host().Services(), nullptr), 0);
    // Nothing reads the trace between the three calls, so this one check covers them all.
    EXPECT_TRUE(h.Lines().empty()) << "nothing was registered or logged";
}

TEST(Startup, RegistersItsListenersAndReleaseWithdrawsThem) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ITavrel* out = nullptr;
    ASSERT_EQ(CreateTavrel(1, h.Host().Services(), &out), 1);
    // The whole vector is compared, so the order of registration and the quoted names count as
    // well as the set.
    const std::vector<std::string> expected = {
        "listen action 3 13 \"CPopBoxController::Register\"",
        "listen hub 9 0",
        "listen action 2 13 \"CTavrel::Create\"",
        "listen action 6 13 \"CTavrel::Create\"",
        "listen hub 5 4",
        "listen action 4185 3 \"CTavrel::OnAction\"",
    };
    EXPECT_EQ(h.Lines(), expected);

    // Lines() above has taken the start's lines off the trace, so the empty check below sees only
    // what this second call does.
    ITavrel* again = nullptr;
    EXPECT_EQ(CreateTavrel(1, h.Host().Services(), &again), 1);
    EXPECT_EQ(again, out) << "a second call gives the same interface";
    EXPECT_TRUE(h.Lines().empty()) << "and registers nothing twice";

    // One release is enough after two successful calls: the second call handed out the same module
    // and added nothing that needs a release of its own.
    out->Release();
    EXPECT_TRUE(h.Host().Leftovers().empty());
    // Kept in a variable because reading the lines empties the trace, and four checks need them.
    const auto lines = h.Lines();
    EXPECT_TRUE(HasLine(lines, "unlisten hub 9 0"));
    EXPECT_TRUE(HasLine(lines, "unlisten hub 5 4"));
    EXPECT_TRUE(HasLine(lines, "unlisten action 4185 3"));
    EXPECT_TRUE(HasLine(lines, "unlisten action 3 13")) << "the boxes' registration goes with the module";
}

TEST(Startup, APackageWithAnotherKeyFailsStartUp) {
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "tavrel-wrong-key";
    std::filesystem::create_directories(dir / "Data" / "Scp");
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the host looks for it.
    std::ofstream(dir / "Data" / "Scp" / "Team.res") << "tavrel-ui-package key=abcd\n";
    sandbox::SandboxHost host(dir.string());
    host.GetWorld().SetPlayer(1001);
    ITavrel* out = nullptr;
    EXPECT_EQ(CreateTavrel(1, host.Services(), &out), 0);
    EXPECT_TRUE(host.Leftovers().empty());
    std::filesystem::remove_all(dir);
}

TEST(Startup, APortraitTableThatDoesNotLoadFailsStartUpBeforeAnythingRegisters) {
    // The whole bundled data folder, then the table replaced or removed: the folder as bundled
    // starts the module, so each row fails for its table alone.
    const auto folderWith = [](const char* table) {
        auto data = std::make_unique<test::DataFolder>();
        const std::filesystem::path bundled = TAVREL_TEST_DATA_DIR;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(bundled)) {
            if (entry.is_regular_file()) {
                // The path relative to the bundled folder keeps the layout, for example
                // Data/Scp/Head.cse.
                data->CopyBundled(std::filesystem::relative(entry.path(), bundled).generic_string());
            }
        }
        // Text replaces the copied table, while null removes it, which makes the "missing" case.
        if (table != nullptr) {
            data->Write("Data/Scp/Head.cse", table);
        } else {
            std::filesystem::remove(std::filesystem::path(data->Path()) / "Data/Scp/Head.cse");
        }
        return data;
    };
    // Runs one start on a host of its own and returns the result and whether nothing was left. The
    // lines are taken before the release, so they show start-up alone. A successful start always
    // gives false for the second value, since out is set, and the module is released while its
    // host still exists.
    const auto start = [](const test::DataFolder& data, std::vector<std::string>& lines) {
        sandbox::SandboxHost host(data.Path());
        host.GetWorld().SetPlayer(1001);
        ITavrel* out = nullptr;
        const int32_t result = CreateTavrel(1, host.Services(), &out);
        lines = host.GetTrace().TakeStep();
        const bool nothingLeft = out == nullptr && host.Leftovers().empty();
        if (out != nullptr) {
            out->Release();
        }
        return std::pair{result, nothingLeft};
    };

    {
        // The control case: the bundled text goes through the same rewrite as the broken table and
        // must still start, so the rewrite itself is not what fails the other row.
        SCOPED_TRACE("the bundled table");
        std::ifstream in(std::filesystem::path(TAVREL_TEST_DATA_DIR) / "Data/Scp/Head.cse");
        const std::string bundled((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_FALSE(bundled.empty());
        std::vector<std::string> lines;
        // The temporary folder object lives until the end of this full expression, so it outlasts
        // the start that reads from it.
        EXPECT_EQ(start(*folderWith(bundled.c_str()), lines).first, 1);
        EXPECT_FALSE(HasLine(lines, kFailureLine));
    }

    const struct {
        const char* name;
        const char* table;
        const char* refusal;
    } cases[] = {
        {"missing", nullptr, "table refused \"*/Data/Scp/Head.cse: cannot be read\""},
        {"broken", "2, 200, 201, 202, 203\n3, 300,\n", "table refused \"*/Data/Scp/Head.cse:2: *\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = folderWith(c.table);
        std::vector<std::string> lines;
        const auto [result, nothingLeft] = start(*data, lines);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(nothingLeft) << "no module handed out, nothing left registered";
        // Stops the test here if the trace is empty, since front() below needs a line. The refusal
        // must come first, ahead of the failure line.
        ASSERT_FALSE(lines.empty());
        EXPECT_TRUE(sandbox::MatchesLine(c.refusal, lines.front())) << lines.front();
        EXPECT_TRUE(HasLine(lines, kFailureLine));
        EXPECT_FALSE(test::HasPrefix(lines, "listen")) << "the table loads before any registration";
    }
}

// Two services are taken away for different reasons: the missing event hub makes the start fail,
// and the missing log sink sends the failure line elsewhere.
TEST(Startup, WithoutALogSinkTheFailureGoesToTheDebugOutput) {
    test::ModuleHarness h;
    h.AddStandardCast();
    h.Host().Without(sandbox::Service::LogSink);
    h.Host().Without(sandbox::Service::EventHub);
    ITavrel* out = nullptr;
    EXPECT_EQ(CreateTavrel(1, h.Host().Services(), &out), 0);
    const auto lines = h.Lines();
    EXPECT_TRUE(HasLine(lines, "debug \"Tavrel - 创建组队模块失败\""));
    // The line end arrives as a debug line of its own, and the trace shows it as the escaped
    // characters, hence the doubled backslashes.
    EXPECT_TRUE(HasLine(lines, "debug \"\\r\\n\""));
}

// Of 3000 characters the first 2047 arrive and the other 953 are dropped, with no second line
// carrying the rest. The comparison is with the whole trace, so Start() must leave no lines of its
// own waiting.
TEST(Log, ALongLineReachesTheSinkCutTo2047Characters) {
    test::ModuleHarness h;
    h.AddStandardCast();
    ASSERT_EQ(h.Start(), 1);
    const std::string text(3000, 'a');
    g_Log.Log("%s", text.c_str());
    EXPECT_EQ(h.Lines(), std::vector<std::string>{"log \"" + std::string(2047, 'a') + "\""});
}

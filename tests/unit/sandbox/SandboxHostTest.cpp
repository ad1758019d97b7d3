// The sandbox host's own behaviour that the module relies on.

#include "sandbox/host/SandboxHost.h"
#include "host/TimerListener.h"
#include "sandbox/world/World.h"
#include "support/Bytes.h"
#include "tavrel/Listeners.h"
#include "tavrel/Tavrel.h"

#include <gtest/gtest.h>

#include <cstring>

using test::Gbk;

namespace {

TEST(WordFilter, WritesAFixedFieldOrRefuses) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    // The world's words are held in GBK, the encoding of the texts the filter gets, so the word is
    // converted from the UTF-8 source before it is blocked.
    host.GetWorld().Block(Gbk("风"));
    // The trail byte of 林 and the lead byte of 风 read together are 址: not a word of the text.
    host.GetWorld().Block("\xd6\xb7");
    struct Case {
        const char* label;
        std::string text;
        int32_t result;
        std::string output; // the 32 bytes written, then the untouched sentinel
    };
    const std::string sentinel = "#";
    // Each expected output is 33 bytes: the 32-byte field and the sentinel. "abc" takes 3 bytes
    // and 29 NULs fill the rest; two two-byte characters take 4 and leave 28.
    const Case cases[] = {
        {"shorter: NUL-padded", "abc", 0, "abc" + std::string(29, '\0') + sentinel},
        {"exactly 32: no NUL", std::string(32, 'x'), 0, std::string(32, 'x') + sentinel},
        {"longer: cut at 32", std::string(40, 'y'), 0, std::string(32, 'y') + sentinel},
        {"a blocked word", Gbk("林风"), 1, std::string(32, '#') + sentinel},
        {"bytes across two characters", Gbk("林") + Gbk("石"), 0,
         Gbk("林石") + std::string(28, '\0') + sentinel},
    };
    IWordFilter* filter = host.Services()->GetWordFilter();
    ASSERT_NE(filter, nullptr);
    for (const Case& c : cases) {
        char output[33];
        // The buffer is one byte longer than the field. If the filter ended a full 32-byte text
        // with a NUL, that NUL would land on the last '#' and the comparison would show it.
        std::memset(output, '#', sizeof(output));
        EXPECT_EQ(filter->Filter(c.text.c_str(), output, static_cast<int32_t>(c.text.size()), 0), c.result)
            << c.label;
        // The explicit size matters: a padded result holds NULs and a full one has none, so
        // reading the buffer as a C string would stop too early or run on.
        EXPECT_EQ(std::string(output, sizeof(output)), c.output) << c.label;
    }
    // The blocked text is the fourth case, so its line is expected at index 3. The trace shows the
    // text in UTF-8 although the filter received GBK.
    EXPECT_EQ(host.GetTrace().TakeStep().at(3), R"(filter "林风")");
}

// A lead byte that no trail byte follows is a character of its own: the word right after it counts.
TEST(WordFilter, FindsAWordAfterALoneLeadByte) {
    sandbox::World world;
    world.Block("#1"); // '#' cannot trail
    world.Block("ab"); // 'a' can
    // 0x81 could lead a pair, but '#' (0x23) lies below the trail range that starts at 0x40. The
    // text therefore splits into 0x81, '#', '1', and "#1" starts on a character boundary.
    EXPECT_TRUE(world.HoldsBlockedWord(std::string("\x81") + "#1"));
    EXPECT_TRUE(world.HoldsBlockedWord(std::string("\xff") + "#1"));
    EXPECT_FALSE(world.HoldsBlockedWord(std::string("\x81") + "ab")) << "0x81 'a' is one character";
    EXPECT_TRUE(world.HoldsBlockedWord(std::string("\xff") + "ab")) << "0xFF leads nothing";
}

// A listener that logs its name with the virtual time of the call, such as "a@300". It can also
// take another listener's timer away from inside its own callback, which changes the service's
// timers while they are being fired. The host and the log are held by reference and must outlive
// it.
class RecordingTimer final : public ITimerListener {
public:
    RecordingTimer(sandbox::SandboxHost& host, std::string name, std::vector<std::string>& log)
        : m_Host(host), m_strName(std::move(name)), m_Log(log) {}
    void OnTimer(int32_t /*arg*/) override {
        m_Log.push_back(m_strName + "@" + std::to_string(m_Host.Now()));
        if (m_pRemove != nullptr) {
            m_Host.Services()->m_pTimerService->RemoveTimer(0, m_pRemove);
            // Cleared so that the removal happens on one tick and later ticks only log.
            m_pRemove = nullptr;
        }
    }
    // The listener to remove at the next tick, or null for none. It is not owned.
    ITimerListener* m_pRemove = nullptr;

private:
    sandbox::SandboxHost& m_Host;
    std::string m_strName;
    std::vector<std::string>& m_Log;
};

TEST(TimerService, FiresInTimeOrderOnTheVirtualClock) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    ITimerService* timers = host.Services()->m_pTimerService;
    std::vector<std::string> log;
    RecordingTimer a(host, "a", log);
    RecordingTimer b(host, "b", log);
    // b is added before a, so the expected order can only come from the due times and not from the
    // order of adding.
    timers->AddTimer(0, &b, 500, "B");
    timers->AddTimer(0, &a, 300, "A");

    // One unit short of a's first tick at 300.
    host.Advance(299);
    EXPECT_TRUE(log.empty());
    // 299 + 701 brings the clock to 1000. One call has to deliver five ticks in between, each
    // seeing its own due time in Now() and not the final 1000.
    host.Advance(701);
    EXPECT_EQ(log, (std::vector<std::string>{"a@300", "b@500", "a@600", "a@900", "b@1000"}));
    EXPECT_EQ(host.Now(), 1000);

    // a fires first at 1200 and takes b's timer away: b, due then too, is not called.
    log.clear();
    // Added at 1000 with a period of 200, b is due at 1200, the same moment as a's fourth tick (4
    // x 300).
    timers->AddTimer(0, &b, 200, "B");
    a.m_pRemove = &b;
    // The clock ends at 1400, before a's next tick at 1500, so one entry is expected.
    host.Advance(400);
    EXPECT_EQ(log, (std::vector<std::string>{"a@1200"}));
    // No timer of b is left, neither the one of 200 nor the earlier one of 500.
    EXPECT_EQ(host.Leftovers(), (std::vector<std::string>{R"(timer "A")"}));
    const std::vector<std::string> trace = host.GetTrace().TakeStep();
    EXPECT_EQ(trace.back(), R"(timer remove "B")");
}

TEST(PackageLoader, OpensOnlyThePackageWithItsKey) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    IUIPackageLoader* loader = host.Services()->m_pPackageLoader;
    ASSERT_NE(loader, nullptr);
    EXPECT_NE(loader->OpenPackage("Data\\Scp\\Team.res", 0, "kqzv"), nullptr);
    EXPECT_EQ(loader->OpenPackage("Data\\Scp\\Team.res", 0, "kqzw"), nullptr) << "another key";
    EXPECT_EQ(loader->OpenPackage("Data\\Scp\\Missing.res", 0, "kqzv"), nullptr) << "no such file";
    // This path would lead back to the bundled file opened above. It is refused for containing
    // "..", wherever it ends.
    EXPECT_EQ(loader->OpenPackage("Data\\..\\Data\\Scp\\Team.res", 0, "kqzv"), nullptr) << "climbs out";
    EXPECT_EQ(loader->OpenPackage("/Data/Scp/Team.res", 0, "kqzv"), nullptr) << "absolute";
}

} // namespace

namespace {

TEST(ActionService, NamesASenderThatIsNotTheLocalPlayer) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    sandbox::SandboxCharacter& player = host.GetWorld().SetPlayer(1001);
    sandbox::SandboxCharacter& other = host.GetWorld().Char(1002);
    IActionService* actions = host.Services()->m_pActionService;
    const uint8_t snapshot[82] = {};
    // The same 82-byte post is sent by the local player and by another character, so the two
    // traced lines differ only in the sender. The 4-byte post is traced with its two numbers and
    // its length instead, and its null sender is named too.
    actions->PostAction(snapshot, sizeof(snapshot), 23, 12, &player);
    actions->PostAction(snapshot, sizeof(snapshot), 23, 12, &other);
    actions->PostAction(snapshot, 4, 7, 1, nullptr);
    const std::vector<std::string> expected = {
        "snapshot before=- after=-",
        "snapshot before=- after=- sender=1002",
        "action post 7 1 len=4 sender=null",
    };
    // The whole step is compared, so creating the two characters must not leave lines of its own.
    EXPECT_EQ(host.GetTrace().TakeStep(), expected);
}

} // namespace

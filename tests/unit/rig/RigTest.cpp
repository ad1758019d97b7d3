// The rig driven without the scenario language, as play and the connected client drive it: where
// the module's sends go, when the answers come back, and what a step's lines are.

#include "sandbox/rig/Rig.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <sstream>

namespace {

using sandbox::RemoteDelivery;

constexpr int32_t kOwnRole = 1001;
constexpr int32_t kOtherRole = 1002;

// A team server over the network as the rig sees it: what the module sent is kept, and what the
// test queues is handed over at the next sync that may deliver.
class QueuedRemote final : public sandbox::IRemoteTeam {
public:
    int32_t OwnRole() const override { return kOwnRole; }
    void Send(std::span<const uint8_t> message) override {
        sent.emplace_back(message.begin(), message.end());
        m_bSentSinceSync = true;
    }
    void OpenBoard() override { ++boardsOpened; }
    void OwnCharacterChanged() override { ++ownChanges; }
    Synced Sync(const std::function<void(const RemoteDelivery&)>* deliver) override {
        Synced synced{0, std::exchange(m_bSentSinceSync, false)};
        while (deliver != nullptr && !queued.empty()) {
            const RemoteDelivery delivery = queued.front();
            queued.pop_front();
            (*deliver)(delivery);
            ++synced.delivered;
        }
        return synced;
    }

    std::vector<std::vector<uint8_t>> sent;
    std::deque<RemoteDelivery> queued;
    int boardsOpened = 0;
    int ownChanges = 0;

private:
    bool m_bSentSinceSync = false;
};

class RigTest : public ::testing::Test {
protected:
    RigTest() {
        m_Host.GetWorld().SetPlayer(kOwnRole).m_strName = "Lin";
        m_Host.GetWorld().Char(kOtherRole).m_strName = "Bai";
    }

    // The module started and its start's step ended, so that each test begins on a quiet trace.
    void Start() {
        ASSERT_EQ(m_Rig.Start(1), 1);
        m_Rig.EndStep(1, {});
    }

    bool StepHas(std::string_view prefix) const {
        const std::vector<std::string>& lines = m_Rig.StepLines();
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.starts_with(prefix); });
    }

    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    std::ostringstream m_Trace;
    sandbox::Rig m_Rig{m_Host, &CreateTavrel, "", m_Trace};
};

} // namespace

// The simulator answers a request at the end of the step that sent it; connected, the request goes
// to the remote server instead, and the simulator, on or not, never hears it.
TEST_F(RigTest, SendsGoToTheAnswerSourceOfTheRun) {
    m_Rig.Server().SetOn(true);
    Start();
    m_Rig.Module()->InviteByRoleId(kOtherRole);
    m_Rig.EndStep(2, {});
    EXPECT_TRUE(StepHas("server recv TeamInfo")) << m_Trace.str();

    QueuedRemote remote;
    m_Rig.SetRemote(&remote);
    m_Rig.Module()->LeaveTeam();
    EXPECT_EQ(remote.sent.size(), 1U);
    EXPECT_TRUE(m_Rig.Server().Answers().Empty());
    m_Rig.EndStep(3, {});
    EXPECT_FALSE(StepHas("server ")) << m_Trace.str();
}

// A connected run's deliveries come back at the end of a step, after the step's own lines, each as
// its `server` line and its result; between steps only a sync that made the module trace anything
// is a step.
TEST_F(RigTest, RemoteDeliveriesEndTheStepThatSyncs) {
    QueuedRemote remote;
    m_Rig.SetRemote(&remote);
    Start();
    const size_t steps = m_Rig.Steps();
    EXPECT_FALSE(m_Rig.SyncBetweenSteps());
    EXPECT_EQ(m_Rig.Steps(), steps);

    // An action no listener hears, so that its result line shows.
    remote.queued.push_back(RemoteDelivery{false, {}, 7, 9, "action 7 channel=9"});
    EXPECT_TRUE(m_Rig.SyncBetweenSteps());
    EXPECT_EQ(m_Rig.Steps(), steps + 1);
    EXPECT_EQ(m_Rig.StepLine(), 0);
    const std::vector<std::string> expected = {"server action 7 channel=9", "dropped action 7 9"};
    EXPECT_EQ(m_Rig.StepLines(), expected);

    EXPECT_FALSE(m_Rig.OpenBoard().has_value());
    EXPECT_EQ(remote.boardsOpened, 1);
    m_Rig.OwnPlayerChanged();
    EXPECT_EQ(remote.ownChanges, 1);
}

// A step played inside one of the module's calls keeps its lines in the outer step, and the
// answers the server owes the outer step wait until it ends.
TEST_F(RigTest, AStepInsideACallHoldsTheOuterStepsAnswers) {
    m_Rig.Server().SetOn(true);
    Start();
    m_Rig.Module()->InviteByRoleId(kOtherRole);
    const size_t owed = m_Rig.Server().Answers().Size();
    ASSERT_GT(owed, 0U);
    const size_t steps = m_Rig.Steps();

    m_Rig.PlayInsideCall([&] {
        EXPECT_TRUE(m_Rig.InsideCall());
        m_Rig.EndStep(7, {"inner result"});
        EXPECT_EQ(m_Rig.Steps(), steps);
    });
    EXPECT_FALSE(m_Rig.InsideCall());
    EXPECT_EQ(m_Rig.Server().Answers().Size(), owed);

    m_Rig.EndStep(2, {"outer result"});
    const std::vector<std::string>& lines = m_Rig.StepLines();
    const auto inner = std::find(lines.begin(), lines.end(), "inner result");
    const auto outer = std::find(lines.begin(), lines.end(), "outer result");
    const auto answer = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.starts_with("server recv TeamInfo");
    });
    ASSERT_NE(answer, lines.end()) << m_Trace.str();
    EXPECT_LT(inner, outer);
    EXPECT_LT(outer, answer);
    EXPECT_EQ(m_Rig.Steps(), steps + 1);
}

// A second start asks the entry without letting go of the module; a release gives the leftovers
// of the module's life and then "released"; real input is a step only when something was traced.
TEST_F(RigTest, StartReleaseAndInputSteps) {
    Start();
    ITavrel* module = m_Rig.Module();
    m_Rig.Start(1);
    EXPECT_EQ(m_Rig.Module(), module);

    const size_t steps = m_Rig.Steps();
    m_Rig.EndInputStep();
    EXPECT_EQ(m_Rig.Steps(), steps);
    m_Host.GetTrace().Add("play key escape");
    m_Rig.EndInputStep();
    EXPECT_EQ(m_Rig.Steps(), steps + 1);
    EXPECT_EQ(m_Rig.StepLine(), 0);

    const std::vector<std::string> results = m_Rig.Release();
    EXPECT_FALSE(m_Rig.Started());
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back(), "released");
    for (size_t i = 0; i + 1 < results.size(); ++i) {
        EXPECT_TRUE(results[i].starts_with("leftover ")) << results[i];
    }
}

// A module left started is released when the rig closes, and none of its lines are written.
TEST_F(RigTest, CloseReleasesAModuleLeftStartedWithoutItsLines) {
    Start();
    const std::string written = m_Trace.str();
    m_Rig.Close();
    EXPECT_FALSE(m_Rig.Started());
    EXPECT_EQ(m_Trace.str(), written);
    EXPECT_TRUE(m_Host.GetTrace().Pending().empty());
    EXPECT_TRUE(m_Host.ModuleReleased());
}

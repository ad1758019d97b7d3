// A scenario played a line at a time, as `play` feeds it from standard input, with steps of real
// input in between.

#include "sandbox/scenario/LiveScenario.h"
#include "platform/wndsys/GameDesktop.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/screen/Screen.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

class LiveScenarioTest : public ::testing::Test {
protected:
    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    std::ostringstream m_Trace;
    std::ostringstream m_Errors;
    sandbox::LiveScenario m_Live{m_Host, &CreateTavrel, "", m_Trace, "."};

    int Play(const std::string& line, int number) { return m_Live.Play(line, "stdin", m_Errors, number); }

    std::string TakeTrace() {
        std::string text = m_Trace.str();
        m_Trace.str("");
        return text;
    }
};

} // namespace

// A line that stops reports its own number and leaves the session playing the next ones.
TEST_F(LiveScenarioTest, AStoppedLineIsReportedByItsNumberAndPlayGoesOn) {
    EXPECT_EQ(Play("server on", 1), sandbox::kScenarioPassed);
    EXPECT_EQ(Play("player role=1001 name=林风 obj=11:0", 2), sandbox::kScenarioPassed);
    EXPECT_EQ(Play("char role=1002 name=白雪 obj=12:0", 3), sandbox::kScenarioPassed);
    EXPECT_EQ(Play("call GetTeamId", 4), sandbox::kScenarioUnplayable);
    EXPECT_EQ(Play("start", 5), sandbox::kScenarioPassed);
    EXPECT_EQ(Play("expect create 7", 6), sandbox::kExpectationFailed);
    EXPECT_EQ(Play("char role=1003 name=\"x", 7), sandbox::kScenarioUnplayable);
    EXPECT_EQ(Play("call InviteByName 白雪", 8), sandbox::kScenarioPassed);
    EXPECT_EQ(Play("expect server recv TeamInfo team=501 *", 9), sandbox::kScenarioPassed);
    EXPECT_TRUE(m_Live.GetRig().Started());

    const std::string errors = m_Errors.str();
    EXPECT_NE(errors.find("stdin:4: the module is not started"), std::string::npos) << errors;
    EXPECT_NE(errors.find("stdin:6: expectation not met: expect create 7"), std::string::npos) << errors;
    EXPECT_NE(errors.find("stdin:7: a quote is not closed"), std::string::npos) << errors;
}

// Real input ends a step of its own only when the module did something: a following `expect`
// looks at the pointer's step, and a quiet moment keeps the step before it.
TEST_F(LiveScenarioTest, RealInputIsAStepOnlyWhenTheModuleDidSomething) {
    ASSERT_EQ(Play("player role=1001 name=林风 obj=11:0\nstart", 1), sandbox::kScenarioPassed);
    TakeTrace();

    m_Live.GetRig().EndInputStep();
    EXPECT_EQ(Play("expect listen hub 9 0", 3), sandbox::kScenarioPassed) << m_Errors.str();
    EXPECT_EQ(TakeTrace(), "");

    m_Host.GetTrace().Add("play down 2 at=5,5");
    m_Host.GetScreen().Desktop().PointerDown(2, WPoint{5, 5});
    m_Live.GetRig().EndInputStep();
    EXPECT_EQ(TakeTrace(), "play down 2 at=5,5\n");
    EXPECT_EQ(Play("expect play down 2 at=5,5", 4), sandbox::kScenarioPassed) << m_Errors.str();
    EXPECT_EQ(Play("expect listen hub 9 0", 5), sandbox::kExpectationFailed);
    // It failed on the pointer's step, and says so with that step's lines.
    const std::string errors = m_Errors.str();
    EXPECT_NE(errors.find("matches it\ntrace of the last step:\n  1: play down 2 at=5,5"), std::string::npos)
        << errors;
}

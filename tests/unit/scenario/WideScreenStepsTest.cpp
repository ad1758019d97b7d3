// The screen steps find their points wide: a list box nearly as wide as the int32 range is picked
// in its middle, where halving its width in int32 would wrap and miss it.

#include "platform/wndsys/GameDesktop.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/screen/Screen.h"
#include "toolkit/XListBox.h"

#include <gtest/gtest.h>

#include <climits>
#include <sstream>
#include <string>

namespace {

TEST(WideScreenSteps, APickLandsInTheMiddleOfAListAsWideAsTheRange) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream trace;
    std::ostringstream errors;
    sandbox::LiveScenario live(host, &CreateTavrel, "", trace, ".");
    ASSERT_EQ(live.Play("player role=1001 name=林风 obj=11:0\n"
                        "start\n"
                        "recv RecruitFirstPage pages=1 team=77,一队,3 team=78,二队,2",
                        "setup", errors),
              sandbox::kScenarioPassed)
        << errors.str();
    sandbox::Screen& screen = host.GetScreen();
    XWindow* board = screen.FindWindow("board");
    auto* list = dynamic_cast<XListBox*>(screen.FindWindow("board/11"));
    ASSERT_NE(board, nullptr);
    ASSERT_NE(list, nullptr);
    // Both span all but the first ten values of the range, so that the press reaches the list.
    const WRect wide{INT32_MIN + 10, 0, INT32_MAX, 400};
    board->SetWindowPos(wide);
    list->SetWindowPos(WRect{wide.left, 100, wide.right, 132});

    EXPECT_EQ(live.Play("pick board/11 1", "pick", errors), sandbox::kScenarioPassed) << errors.str();
    EXPECT_EQ(list->GetCurSel(), 1);
    const WPoint pressed = screen.Desktop().GetPointer();
    // Half of the width, 2^32 - 11, from the left edge.
    EXPECT_EQ(pressed.x, 4);
    EXPECT_EQ(pressed.y, 124);
}

TEST(WideScreenSteps, TheServersPageSizeAndTheNewKeysAreChecked) {
    struct Case {
        const char* statement;
        int code;
    };
    const Case cases[] = {
        {"server page=1", sandbox::kScenarioPassed},
        {"server page=100", sandbox::kScenarioPassed},
        {"server page=0", sandbox::kScenarioUnplayable},
        {"server page=101", sandbox::kScenarioUnplayable},
        {"server page=12 on", sandbox::kScenarioUnplayable},
        {"key up", sandbox::kScenarioPassed},
        {"key down", sandbox::kScenarioPassed},
        {"key left", sandbox::kScenarioUnplayable},
        {"wheel desktop -2", sandbox::kScenarioPassed},
        {"wheel desktop", sandbox::kScenarioUnplayable},
        {"wheel nowhere 1", sandbox::kScenarioUnplayable},
    };
    for (const Case& c : cases) {
        sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
        std::ostringstream trace;
        std::ostringstream errors;
        sandbox::LiveScenario live(host, &CreateTavrel, "", trace, ".");
        EXPECT_EQ(live.Play(c.statement, "line", errors), c.code) << c.statement << ": " << errors.str();
    }
}

} // namespace

// The sandbox's screen: the windows scenarios name, their dumps, the pointer and the traced
// tooltip and time axis.

#include "sandbox/screen/Screen.h"
#include "common/SlotConnection.h"
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "support/AllocationCounter.h"
#include "support/Bytes.h"
#include "toolkit/IResObject.h"
#include "toolkit/ITimeAxis.h"
#include "toolkit/ITimerListener.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XListBox.h"
#include "toolkit/XToolTip.h"
#include "ui/controls/ResWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

using test::Gbk;

namespace {

// The bundled recruit board built as a plain framed window with toolkit children.
class BoardOnScreen : public ::testing::Test {
protected:
    // Builds the board in the order the toolkit calls need: package, description, window, then the
    // children inside that window. A failed ASSERT here keeps the test body from running on a
    // half-built board.
    void SetUp() override {
        IUIPackage* package =
            m_Host.Services()->m_pPackageLoader->OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
        ASSERT_NE(package, nullptr);
        IResObject* res = package->GetDescription(48115);
        ASSERT_NE(res, nullptr);
        ASSERT_TRUE(CreateResWindow(nullptr, &m_Board, res));
        for (int32_t i = 0; i < res->GetChildCount(); ++i) {
            ASSERT_TRUE(CreateResChild(&m_Board, nullptr, res->GetChild(i))) << "child " << i;
        }
        // Throws away what building the board has traced, so that a test sees only its own lines.
        m_Host.GetTrace().TakeStep();
    }

    // Finds a child by its scenario name and casts it. A missing child and one of another class
    // both give null and a recorded failure, but the test goes on, so callers assert before they
    // use the pointer.
    template <class T> T* Child(int32_t index) {
        auto* child = dynamic_cast<T*>(m_Host.GetScreen().FindWindow("board/" + std::to_string(index)));
        EXPECT_NE(child, nullptr) << "board/" << index;
        return child;
    }

    // The order of these members counts. The screen reference is taken from the host, so the host
    // comes first; the board comes last and is destroyed first, while the host and its screen
    // still exist.
    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    sandbox::Screen& m_Screen = m_Host.GetScreen();
    XGeneralMainWnd m_Board;
};

// The receiving end for the signals under test. Selected fits signals that carry one number: the
// list box sends a line index, the edit box the length of its text.
class Counter : public XWindow {
public:
    void Clicked() { ++m_nClicks; }
    void Selected(int32_t line) { m_Lines.push_back(line); }
    int m_nClicks = 0;
    std::vector<int32_t> m_Lines;
};

TEST_F(BoardOnScreen, FindsWindowsByTheirScenarioNames) {
    EXPECT_EQ(m_Screen.FindWindow("board"), &m_Board);
    XWindow* apply = m_Screen.FindWindow("board/10");
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(apply->GetResNumber(), 10);
    // The board has children 0 to 12, so 13 is one past the end. The others have no number, an
    // empty number, a window that was not created, or a name that merely begins with "board".
    for (const char* missing :
         {"board/13", "board/x", "board/", "menu", "status0", "status4", "boards", "x"}) {
        EXPECT_EQ(m_Screen.FindWindow(missing), nullptr) << missing;
    }
}

TEST_F(BoardOnScreen, DumpsStateChildrenAndListLines) {
    auto* teams = Child<XListBox>(11);
    ASSERT_NE(teams, nullptr);
    teams->AddString(Gbk("一起打怪").c_str());
    teams->SetCurSel(0);
    // The text goes in as GBK while the dump is compared with UTF-8 literals, so the dump has to
    // convert it back.
    Child<XWindow>(3)->SetText(Gbk("第1页(1/2)").c_str());
    Child<XWindow>(12)->SetVisible(false);

    const std::vector<std::string> lines = m_Screen.Dump(&m_Board, "board");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(lines[0].starts_with("window board visible=1 rect=")) << lines[0];
    // Matches only the start of a line, since the rectangles that follow depend on the layout
    // file.
    auto has = [&](const std::string& prefix) {
        for (const std::string& line : lines) {
            if (line.starts_with(prefix)) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(has("  child 3 XLabel visible=1 rect=")) << "a child line names its index and class";
    EXPECT_TRUE(has("    line 0 \"一起打怪\"")) << "a list's lines, indented under it";
    EXPECT_TRUE(has("  child 12 XListBox visible=0 ")) << "hidden children are listed too";
    EXPECT_TRUE(has("    paint text \"第1页(1/2)\" at=")) << "a child's painting, indented under it";
    // The text and the selection stand behind the rectangle, out of reach of a prefix match. These
    // flags need both parts on the same line, so another child's text cannot satisfy the check.
    bool labelText = false;
    bool listSel = false;
    for (const std::string& line : lines) {
        labelText |= line.starts_with("  child 3 ") && line.find(" text=\"第1页(1/2)\"") != std::string::npos;
        listSel |= line.starts_with("  child 11 ") && line.ends_with(" sel=0");
    }
    EXPECT_TRUE(labelText);
    EXPECT_TRUE(listSel);
}

TEST_F(BoardOnScreen, PressesAndPicksReachTheControls) {
    Counter counter;
    auto* apply = Child<XButton>(10);
    auto* teams = Child<XListBox>(11);
    ASSERT_NE(apply, nullptr);
    ASSERT_NE(teams, nullptr);
    ASSERT_TRUE(ConnectSlot(apply->GetClickSignal(), &counter, &Counter::Clicked));
    ASSERT_TRUE(ConnectSlot(teams->GetSelectSignal(), &counter, &Counter::Selected));
    teams->AddString("a");
    teams->AddString("b");

    // The point is relative to the button, not to the desktop. One Press must give exactly one
    // click signal.
    m_Screen.Press(apply, 5, 5, kMouseLeft);
    EXPECT_EQ(counter.m_nClicks, 1);
    EXPECT_TRUE(m_Board.IsActive()) << "a press activates its window";

    const int32_t height = teams->GetItemHeight();
    m_Screen.Press(teams, 10, height + height / 2, kMouseLeft);
    EXPECT_EQ(counter.m_Lines, std::vector<int32_t>{1});
    EXPECT_EQ(teams->GetCurSel(), 1);
}

TEST_F(BoardOnScreen, ScenarioStepsTypeAndPickOnTheBoard) {
    auto* help = Child<XEdit>(2);
    auto* teams = Child<XListBox>(11);
    ASSERT_NE(help, nullptr);
    ASSERT_NE(teams, nullptr);
    Counter counter;
    // Selected is borrowed for the change signal, so m_Lines collects text lengths here.
    ASSERT_TRUE(ConnectSlot(help->GetChangeSignal(), &counter, &Counter::Selected));
    teams->AddString("a");
    teams->AddString("b");
    help->SetEnabled(false);

    // Runs a scenario text against the fixture's host, so that its steps act on the board already
    // on screen, and returns the exit code. Each run also checks that the code is 0 exactly when
    // no error was written.
    auto play = [&](const std::string& text) {
        std::ostringstream trace;
        std::ostringstream errors;
        sandbox::ScenarioRunner runner(text, "t.scn", m_Host, nullptr, trace, errors);
        const int exit = runner.Run();
        EXPECT_EQ(exit == 0, errors.str().empty()) << errors.str();
        return exit;
    };
    // The layout may give the box a text of its own, so the test compares with what was there and
    // not with an empty string.
    const std::string before = help->GetText();
    // Typing into the disabled box is not a scenario error: the run ends with 0, but neither the
    // text nor the change signal moves.
    EXPECT_EQ(play("type board/2 \"青竹\"\n"), 0);
    EXPECT_EQ(help->GetText(), before) << "a disabled box takes no typing";
    EXPECT_TRUE(counter.m_Lines.empty());

    help->SetEnabled(true);
    EXPECT_EQ(play("type board/2 \"青竹\"\npick board/11 1\nkey escape\n"), 0);
    EXPECT_EQ(std::string(help->GetText()), Gbk("青竹"));
    // Two Chinese characters are four GBK bytes, hence 4. The single entry also shows that the
    // typed text arrives as one change, not one per character.
    EXPECT_EQ(counter.m_Lines, std::vector<int32_t>{4}) << "the change signal carries the text's length";
    EXPECT_EQ(teams->GetCurSel(), 1);
    // The step fails with exit code 2, and through play's own check it must also have written an
    // error.
    EXPECT_EQ(play("type board/11 x\n"), 2) << "a list box is no edit box";
}

TEST_F(BoardOnScreen, ShotWritesTheDesktopAsAPng) {
    const std::filesystem::path file = std::filesystem::path(TAVREL_TEST_OUTPUT_DIR) / "board.png";
    // The folder is made here because Shot is not expected to create it; the last check of this
    // test relies on that.
    std::filesystem::create_directories(file.parent_path());
    ASSERT_TRUE(m_Screen.Shot(file.string()));
    PngImage image;
    ASSERT_TRUE(ReadPng(file.string().c_str(), image));
    ASSERT_EQ(image.width, sandbox::Screen::kWidth);
    ASSERT_EQ(image.height, sandbox::Screen::kHeight);
    // Returns red, green and blue and leaves alpha out. Pixels are stored row by row, four bytes
    // each: in a picture 800 wide, (2, 2) starts at byte (2 x 800 + 2) x 4 = 6408.
    auto pixel = [&](int32_t x, int32_t y) {
        const size_t at = (static_cast<size_t>(y) * image.width + x) * 4;
        return std::vector<uint8_t>(image.rgba.begin() + at, image.rgba.begin() + at + 3);
    };
    const WRect& board = m_Board.GetWindowRect();
    // Compares a point just inside the board's corner with one near the desktop's corner. This
    // needs a board that does not cover (2, 2) and has another colour there.
    EXPECT_NE(pixel(board.left + 2, board.top + 2), pixel(2, 2))
        << "the board is painted over the background";
    EXPECT_FALSE(m_Screen.Shot((file.parent_path() / "no-such-folder" / "x.png").string()));
}

TEST_F(BoardOnScreen, PaintingTextAllocatesNothingOnceWarm) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    auto* teams = Child<XListBox>(11);
    ASSERT_NE(teams, nullptr);
    teams->AddString(Gbk("一起打怪                 位置2:40级--45级的法师 3/5").c_str());
    // The surface and the canvas are made before the scope opens, so their own memory is not
    // counted.
    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    CSurfaceCanvas canvas(surface);
    m_Screen.Desktop().Paint(&canvas); // renders and keeps every glyph the board shows
    // Counting starts only after the first painting. The second paints the same content, so a
    // count above zero means that painting itself allocates each time.
    test::AllocationScope scope;
    m_Screen.Desktop().Paint(&canvas);
    EXPECT_EQ(scope.Count(), 0u);
}

// Logs only its name. Two of these share one log, which makes the order of ticks from the two
// clocks visible.
class Ticker : public ITimerListener {
public:
    Ticker(std::vector<std::string>& log, std::string name) : m_Log(log), m_Name(std::move(name)) {}
    void OnTimer(int32_t) override { m_Log.push_back(m_Name); }

private:
    std::vector<std::string>& m_Log;
    std::string m_Name;
};

TEST(Screen, TracesTheTooltipAndTheTimeAxisAndRunsBothClocksTogether) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    GameDesktop& desktop = host.GetScreen().Desktop();
    XToolTip* tip = desktop.GetSysToolTip();
    ASSERT_NE(tip, nullptr);
    // The line break in this text must come out as the characters \r\n in the trace, where an
    // entry stays on one line.
    tip->SetText(Gbk("[yc]甲\r\n[wc]乙").c_str());
    tip->Show(40, 50);
    tip->Hide();

    std::vector<std::string> fired;
    Ticker axisTicker(fired, "axis");
    Ticker hostTicker(fired, "host");
    desktop.GetTimeAxis()->AddTimer(&axisTicker, 0, 1000, 0);
    host.Services()->m_pTimerService->AddTimer(0, &hostTicker, 500, "host");
    // The host timer is due at 500, 1000, 1500 and 2000, the axis timer at 1000 and 2000.
    // Advancing the host must move the time axis as well, and at 1000 and 2000 both are due
    // together.
    host.Advance(2000);
    desktop.GetTimeAxis()->RemoveTimer(&axisTicker, 0);
    // The second removal finds nothing to remove. The expected trace holds a single "axis remove",
    // so it must pass without a line.
    desktop.GetTimeAxis()->RemoveTimer(&axisTicker, 0);
    host.Services()->m_pTimerService->RemoveTimer(0, &hostTicker);

    // No line stands between the adding and the removing: ticks are not traced.
    const std::vector<std::string> expected = {
        "tooltip \"[yc]甲\\r\\n[wc]乙\" at=40,50",
        "tooltip hide",
        "axis add 1000",
        "timer add 500 \"host\"",
        "axis remove",
        "timer remove \"host\"",
    };
    EXPECT_EQ(host.GetTrace().TakeStep(), expected);
    EXPECT_EQ(fired, (std::vector<std::string>{"host", "host", "axis", "host", "host", "axis"}))
        << "the host's timers first at a moment both are due";
}

} // namespace

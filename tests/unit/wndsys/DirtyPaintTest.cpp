// A paint of only what was invalidated leaves the pixels that a full paint of the same state
// does. Every step below repaints the dirty region into the surface that holds the screen as it
// was, then compares it pixel by pixel with a fresh full paint: a window that changes what it
// shows without invalidating it, or that paints wrongly under a clip, shows up as a difference.
// Each sequence is also played comparing only after every second step, so that dirty paints
// follow one another with no full paint between them: a window that keeps something from its
// last paint would otherwise always have kept it from a full one.

#include "core/UIMessages.h"
#include "host/HostServices.h"
#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/screen/Screen.h"
#include "toolkit/XButton.h"
#include "toolkit/XEdit.h"
#include "toolkit/XGeneralMainWnd.h"
#include "toolkit/XLabel.h"
#include "toolkit/XListBox.h"
#include "toolkit/XToolTip.h"
#include "ui/status/CStatusWnd.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The first pixel where the two surfaces differ, as text; empty when they are the same.
std::string FirstDifference(const CSurface& a, const CSurface& b) {
    for (int32_t y = 0; y < a.GetHeight(); ++y) {
        for (int32_t x = 0; x < a.GetWidth(); ++x) {
            if (a.GetPixel(x, y) != b.GetPixel(x, y)) {
                std::ostringstream out;
                out << "pixel " << x << "," << y << ": dirty 0x" << std::hex << a.GetPixel(x, y)
                    << ", full 0x" << b.GetPixel(x, y);
                return out.str();
            }
        }
    }
    return "";
}

// The screen kept up to date by dirty paints only, checked against full paints after every
// comparePeriod-th step.
class Repainted {
public:
    explicit Repainted(sandbox::Screen& screen, int comparePeriod = 1)
        : m_Screen(screen), m_nComparePeriod(comparePeriod) {
        m_Screen.Paint(m_Kept);
        m_Screen.Desktop().TakeDirty(nullptr);
    }

    // Repaints what the step invalidated, and compares when the step's turn comes.
    void Check(const std::string& step) {
        if (m_Screen.PaintDirty(m_Kept)) {
            ++m_nPainted;
        }
        EXPECT_FALSE(m_Screen.Desktop().TakeDirty(nullptr)) << "a paint invalidated: " << step;
        if (++m_nSteps % m_nComparePeriod == 0) {
            Compare(step);
        }
    }

    void Compare(const std::string& step) {
        CSurface full(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
        m_Screen.Paint(full);
        const std::string difference = FirstDifference(m_Kept, full);
        EXPECT_EQ(difference, "") << "after " << step;
    }

    // The number of steps that painted anything.
    int Painted() const { return m_nPainted; }

private:
    sandbox::Screen& m_Screen;
    const int m_nComparePeriod;
    CSurface m_Kept{sandbox::Screen::kWidth, sandbox::Screen::kHeight};
    int m_nSteps = 0;
    int m_nPainted = 0;
};

constexpr int kComparePeriods[] = {1, 2};

// Every scenario, the demo among them, played a line at a time with a dirty paint after each,
// compared after every line or every second one.
class DirtyScenarioPaint : public ::testing::TestWithParam<std::tuple<std::string, int>> {};

std::vector<std::string> ScenarioFiles() {
    const fs::path data = TAVREL_TEST_DATA_DIR;
    std::vector<std::string> files;
    for (const fs::path& root : {data / "scenarios", data.parent_path() / "tests" / "scenarios"}) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
            if (entry.path().extension() == ".scn") {
                files.push_back(fs::relative(entry.path(), data.parent_path()).string());
            }
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::string TestName(const ::testing::TestParamInfo<std::tuple<std::string, int>>& info) {
    std::string name;
    for (const char c : std::get<0>(info.param)) {
        name += std::isalnum(static_cast<unsigned char>(c)) != 0 ? c : '_';
    }
    return name +
           (std::get<1>(info.param) == 1 ? "" : "_compared_every_" + std::to_string(std::get<1>(info.param)));
}

TEST_P(DirtyScenarioPaint, EveryLineRepaintsAsAFullPaintDoes) {
    const auto& [scenario, period] = GetParam();
    const fs::path file = fs::path(TAVREL_TEST_DATA_DIR).parent_path() / scenario;
    const fs::path shots = fs::path(TAVREL_TEST_OUTPUT_DIR) / "dirty-paint" / TestName({GetParam(), 0});
    fs::create_directories(shots);
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    std::ostringstream trace;
    std::ostringstream errors;
    sandbox::LiveScenario live(host, &CreateTavrel, "", trace, shots.string());
    Repainted screen(host.GetScreen(), period);

    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        // A line may stop the scenario's run when played alone; the paint is checked either way.
        live.Play(line, scenario, errors, number);
        screen.Check(scenario + ":" + std::to_string(number) + ": " + line);
        if (HasFailure()) {
            return;
        }
    }
    screen.Compare(scenario + ": the end");
}

INSTANTIATE_TEST_SUITE_P(Scenarios, DirtyScenarioPaint,
                         ::testing::Combine(::testing::ValuesIn(ScenarioFiles()),
                                            ::testing::ValuesIn(kComparePeriods)),
                         TestName);

// The demo up to its last chapter, while the team is still together, and the board opened again:
// the status windows of the team the demo ends with, and the board.
std::string MadeFolder(const fs::path& folder) {
    fs::create_directories(folder);
    return folder.string();
}

// The demo played up to its last chapter, with the board open: every window of the module is up.
// Its pictures go to a folder of the test's own under the build's test output.
struct DemoDesktop {
    explicit DemoDesktop(const std::string& name)
        : shots(fs::path(TAVREL_TEST_OUTPUT_DIR) / "dirty-paint" / name),
          live(host, &CreateTavrel, "", trace, MadeFolder(shots)) {}

    // Plays the demo; a failure is the test's.
    void PlayToItsLastChapter() {
        std::ifstream in(fs::path(TAVREL_TEST_DATA_DIR) / "scenarios" / "demo.scn");
        std::stringstream demo;
        demo << in.rdbuf();
        const std::string text = demo.str();
        ASSERT_EQ(live.Play(text.substr(0, text.find("# Chapter 11")), "demo.scn", errors),
                  sandbox::kScenarioPassed)
            << errors.str();
        ASSERT_EQ(live.Play("server board", "step", errors), sandbox::kScenarioPassed) << errors.str();
    }

    fs::path shots;
    sandbox::SandboxHost host{TAVREL_TEST_DATA_DIR};
    std::ostringstream trace;
    std::ostringstream errors;
    sandbox::LiveScenario live;
};

// The steps of a table compared after every step or every second one.
class DirtyStepPaint : public ::testing::TestWithParam<int> {};

std::string PeriodName(const ::testing::TestParamInfo<int>& info) {
    return info.param == 1 ? "ComparedEveryStep" : "ComparedEvery" + std::to_string(info.param) + "Steps";
}

INSTANTIATE_TEST_SUITE_P(Periods, DirtyStepPaint, ::testing::ValuesIn(kComparePeriods), PeriodName);

// The module's windows moved, raised, hidden and shown again, and the pointer over them, in the
// middle of the demo, where every window is up.
TEST_P(DirtyStepPaint, ModuleWindowsMovedRaisedAndHiddenRepaintAsAFullPaintDoes) {
    DemoDesktop demo("moves-" + std::to_string(GetParam()));
    demo.PlayToItsLastChapter();
    ASSERT_FALSE(HasFatalFailure());
    sandbox::SandboxHost& host = demo.host;
    sandbox::LiveScenario& live = demo.live;
    std::ostringstream& errors = demo.errors;

    sandbox::Screen& screen = host.GetScreen();
    const auto play = [&](const std::string& statement) {
        return [&live, &errors, statement] { live.Play(statement, "step", errors); };
    };
    Repainted kept(screen, GetParam());

    const auto window = [&screen](const char* name) { return screen.FindWindow(name); };
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"the board moved", [&] { window("board")->MoveWindow(37, -21); }},
        {"the board moved back", [&] { window("board")->MoveWindow(-37, 21); }},
        {"the board raised", [&] { window("board")->BringToTopLevel(); }},
        {"a teammate's frame moved", [&] { window("status0")->MoveWindow(5, 40); }},
        {"the frame hidden", [&] { window("status0")->SetVisible(false); }},
        {"the frame shown", [&] { window("status0")->SetVisible(true); }},
        // The name stands above the frame, outside it: renaming marks only the band it lies in.
        {"a teammate renamed",
         [&] {
             auto* frame = dynamic_cast<CStatusWnd*>(window("status1"));
             ASSERT_NE(frame, nullptr);
             TeamMemberInfo member = frame->GetMember();
             std::memcpy(member.szName, "Renamed", sizeof("Renamed"));
             frame->SetMember(member);
         }},
        {"the frame's HP bar pointed at", [&] { screen.Move(window("status0"), 60, 7); }},
        {"the frame's buff pointed at", [&] { screen.Move(window("status0"), 50, 28); }},
        {"the pointer off the frames", [&] { screen.Move(window("board"), 200, 150); }},
        {"the menu opened on a teammate", play("press status1 20,20 button=right")},
        {"the pointer over the menu's rows", [&] { screen.Move(window("menu"), 20, 8); }},
        {"the next row", [&] { screen.Move(window("menu"), 20, 23); }},
        {"the menu closed", play("key escape")},
        {"a line of the board picked", play("pick board/11 1")},
        {"the board's next page", play("press board/5 5,5")},
        // As the host opens it: by now the player no longer leads, so the board's button would not.
        {"the conditions dialog opened",
         [&] { host.Services()->m_pUIRouter->Post(kWndRecruitConditions, kMsgOpenConditions, 0, 0); }},
        {"a name typed into it",
         [&] {
             EXPECT_TRUE(window("conditions")->IsVisible()) << "the dialog did not open";
             play("type conditions/2 some")();
         }},
        {"the dialog moved over the board", [&] { window("conditions")->MoveWindow(-200, 30); }},
        {"the board raised over the dialog", [&] { window("board")->BringToTopLevel(); }},
        {"the board hidden", [&] { window("board")->SetVisible(false); }},
        {"the board shown", [&] { window("board")->SetVisible(true); }},
    };
    for (const Step& step : steps) {
        ASSERT_NE(window("board"), nullptr) << step.what;
        step.apply();
        kept.Check(step.what);
        if (HasFailure()) {
            return;
        }
    }
    kept.Compare("the last step");
    EXPECT_GT(kept.Painted(), 0);
}

// A minute of the clock with the status windows, the board and the conditions dialog up and
// nothing changing: the status windows' timers read their members again and again, the board's
// timer looks where the player is, the name box has the keyboard, and not a pixel is painted.
TEST(DirtyPaint, AMinuteOfTimersWithNothingChangingPaintsNothing) {
    DemoDesktop demo("idle-minute");
    demo.PlayToItsLastChapter();
    ASSERT_FALSE(HasFatalFailure());
    sandbox::SandboxHost& host = demo.host;
    sandbox::LiveScenario& live = demo.live;
    std::ostringstream& errors = demo.errors;
    // The dialog as the host opens it: the player no longer leads the team, so the board's
    // button would not.
    host.Services()->m_pUIRouter->Post(kWndRecruitConditions, kMsgOpenConditions, 0, 0);
    ASSERT_EQ(live.Play("press conditions/2 5,5", "step", errors), sandbox::kScenarioPassed) << errors.str();
    sandbox::Screen& screen = host.GetScreen();
    for (const char* name : {"status0", "status1", "board", "conditions"}) {
        ASSERT_NE(screen.FindWindow(name), nullptr) << name;
        ASSERT_TRUE(screen.FindWindow(name)->IsVisible()) << name;
    }
    CSurface kept(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    screen.Paint(kept);
    screen.Desktop().TakeDirty(nullptr);
    const auto pixelsPainted = [&] {
        WRect painted{};
        if (!screen.PaintDirty(kept, &painted)) {
            return int64_t{0};
        }
        return int64_t{painted.right - painted.left} * (painted.bottom - painted.top);
    };

    // A frame every 20 ms, as a host's loop paints.
    constexpr int32_t kFrameMs = 20;
    int64_t pixels = 0;
    for (int32_t ms = 0; ms < 60000; ms += kFrameMs) {
        host.Advance(kFrameMs);
        pixels += pixelsPainted();
    }
    EXPECT_EQ(pixels, 0);

    // The timers did run: a teammate's change shows at the next refresh.
    ASSERT_EQ(live.Play("set role=1002 hp=100/380", "step", errors), sandbox::kScenarioPassed)
        << errors.str();
    host.Advance(500);
    EXPECT_GT(pixelsPainted(), 0);
    screen.Desktop().KeyText("x");
    EXPECT_GT(pixelsPainted(), 0) << "the name box had the keyboard";
}

// The toolkit's own windows, each changed through its setters.
TEST_P(DirtyStepPaint, ToolkitWindowsRepaintAsAFullPaintDoes) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    sandbox::Screen& screen = host.GetScreen();
    GameDesktop& desktop = screen.Desktop();
    ITTFont* font = desktop.GetDefaultFont();

    XGeneralMainWnd frame;
    frame.SetWindowPos(WRect{100, 100, 400, 300});
    frame.SetFont(font);
    frame.SetText("frame");
    desktop.AddWindow(&frame);
    XButton button;
    XLabel label;
    XEdit edit;
    XListBox list;
    for (XWindow* child : std::initializer_list<XWindow*>{&button, &label, &edit, &list}) {
        child->SetFont(font);
        frame.AddWindow(child);
    }
    button.SetWindowPos(WRect{110, 120, 170, 140});
    button.SetText("OK");
    label.SetWindowPos(WRect{180, 120, 300, 136});
    edit.SetWindowPos(WRect{110, 150, 300, 168});
    list.SetWindowPos(WRect{110, 180, 390, 290});
    for (const char* text : {"one", "two", "three", "four"}) {
        list.AddString(text);
    }
    XWindow cover;
    cover.SetWindowPos(WRect{350, 250, 450, 320});
    cover.SetBackColor(MakeWPixel(90, 30, 30));
    cover.SetAlpha(160);
    desktop.AddWindow(&cover);
    XWindow marker;
    XToolTip* tip = desktop.GetSysToolTip();
    Repainted kept(screen, GetParam());

    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const Step steps[] = {
        {"a label's text", [&] { label.SetText("changed"); }},
        {"the same text again", [&] { label.SetText("changed"); }},
        {"an edit's text", [&] { edit.SetText("typed"); }},
        {"an edit disabled", [&] { edit.SetEnabled(false); }},
        {"a button pressed",
         [&] {
             button.OnMouseDown(kMouseLeft, 0, WPoint{120, 130});
         }},
        {"a button released",
         [&] {
             button.OnMouseUp(kMouseLeft, 0, WPoint{0, 0});
         }},
        {"a line selected", [&] { list.SetCurSel(2); }},
        {"another line selected", [&] { list.SetCurSel(0); }},
        {"a line deleted", [&] { list.DeleteString(1); }},
        {"a line inserted", [&] { list.InsertString(0, "zero"); }},
        {"the list emptied", [&] { list.ResetContent(); }},
        {"a line added", [&] { list.AddString("again"); }},
        {"a taller item", [&] { list.SetItemHeight(20); }},
        {"a tooltip shown",
         [&] {
             tip->SetText("[yc]first\r\nsecond line");
             tip->Show(300, 240);
         }},
        {"the tooltip moved", [&] { tip->Show(340, 260); }},
        {"its text changed", [&] { tip->SetText("short"); }},
        {"the tooltip hidden", [&] { tip->Hide(); }},
        {"the cover raised over nothing new", [&] { desktop.Activate(&cover); }},
        {"the frame raised over the cover", [&] { desktop.Activate(&frame); }},
        {"the frame moved", [&] { frame.MoveWindow(-60, 30); }},
        {"the cover made clearer", [&] { cover.SetAlpha(90); }},
        {"the cover recoloured", [&] { cover.SetBackColor(MakeWPixel(20, 90, 30)); }},
        {"a child hidden", [&] { edit.SetVisible(false); }},
        {"a label changed while its frame is hidden, then the frame shown",
         [&] {
             frame.SetVisible(false);
             label.SetText("unseen");
             frame.SetVisible(true);
         }},
        {"the frame resized",
         [&] {
             frame.SetWindowPos(WRect{10, 10, 500, 500});
         }},
        // A paint of part of the screen passes a window whose bounds, its children's included,
        // miss the part: a child that leaves its frame widens them.
        {"a child moved out of its frame",
         [&] {
             button.SetWindowPos(WRect{600, 520, 660, 540});
         }},
        {"the child pressed out there",
         [&] {
             button.OnMouseDown(kMouseLeft, 0, WPoint{610, 530});
         }},
        {"a coloured window added out there to the label",
         [&] {
             marker.SetWindowPos(WRect{700, 40, 720, 60});
             marker.SetBackColor(MakeWPixel(10, 200, 10));
             label.AddWindow(&marker);
         }},
        {"its colour changed", [&] { marker.SetBackColor(MakeWPixel(10, 10, 200)); }},
        {"the frame moved with them", [&] { frame.MoveWindow(5, 7); }},
        {"the child released and back in its frame",
         [&] {
             button.OnMouseUp(kMouseLeft, 0, WPoint{0, 0});
             button.SetWindowPos(WRect{110, 120, 170, 140});
             label.RemoveWindow(&marker);
         }},
        {"the cover gone", [&] { desktop.RemoveWindow(&cover); }},
    };
    for (const Step& step : steps) {
        step.apply();
        kept.Check(step.what);
        if (HasFailure()) {
            return;
        }
    }
    kept.Compare("the last step");
    // Setting what a window already shows is no change to paint.
    label.SetText("unseen");
    list.SetCurSel(-1);
    tip->Hide();
    frame.MoveWindow(0, 0);
    EXPECT_FALSE(desktop.TakeDirty(nullptr));
    desktop.RemoveWindow(&frame);
}

// A dirty paint leaves the surface alone outside the dirty rectangle, and paints nothing at all
// when nothing changed.
TEST(DirtyPaint, PaintsNothingOutsideWhatWasInvalidated) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    sandbox::Screen& screen = host.GetScreen();
    XWindow window;
    window.SetWindowPos(WRect{50, 60, 90, 100});
    window.SetBackColor(MakeWPixel(200, 10, 10));
    screen.Desktop().AddWindow(&window);
    screen.Desktop().TakeDirty(nullptr);

    CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
    constexpr WPixel kMarker = 0x1234;
    surface.Fill(kMarker);
    EXPECT_FALSE(screen.PaintDirty(surface));
    EXPECT_EQ(surface.GetPixel(0, 0), kMarker);

    const WRect part{70, 80, 80, 90};
    window.InvalidRect(&part);
    WRect painted{};
    ASSERT_TRUE(screen.PaintDirty(surface, &painted));
    EXPECT_EQ(painted.left, 70);
    EXPECT_EQ(painted.bottom, 90);
    for (const WPoint& p : {WPoint{69, 85}, WPoint{80, 85}, WPoint{75, 79}, WPoint{75, 90}, WPoint{55, 65}}) {
        EXPECT_EQ(surface.GetPixel(p.x, p.y), kMarker) << p.x << "," << p.y;
    }
    EXPECT_EQ(surface.GetPixel(70, 80), MakeWPixel(200, 10, 10));
    EXPECT_EQ(surface.GetPixel(79, 89), MakeWPixel(200, 10, 10));
    screen.Desktop().RemoveWindow(&window);
}

// A host that paints only part of its surface clips the canvas itself: a dirty paint stays inside
// that clip however much was invalidated, and leaves the clip as it found it.
TEST(DirtyPaint, StaysInsideACanvasClipNarrowerThanTheDirtyRectangle) {
    GameDesktop desktop(200, 150);
    XWindow window;
    window.SetWindowPos(WRect{20, 20, 120, 120});
    window.SetBackColor(MakeWPixel(200, 10, 10));
    desktop.AddWindow(&window);
    WRect dirty{};
    ASSERT_TRUE(desktop.TakeDirty(&dirty));

    CSurface surface(200, 150);
    constexpr WPixel kMarker = 0x1234;
    surface.Fill(kMarker);
    CSurfaceCanvas canvas(surface);
    const WRect clip{40, 50, 60, 70};
    canvas.SetClip(clip);
    desktop.Paint(canvas, dirty);
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            const bool inside = x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
            ASSERT_EQ(surface.GetPixel(x, y), inside ? MakeWPixel(200, 10, 10) : kMarker) << x << "," << y;
        }
    }
    const WRect& after = canvas.GetClip();
    EXPECT_TRUE(after.left == clip.left && after.top == clip.top && after.right == clip.right &&
                after.bottom == clip.bottom);
    desktop.RemoveWindow(&window);
}

} // namespace

// Window descriptions with places and sizes at the ends of the int32 range. The module starts with
// them, paints, and takes moves and presses over every window and control; no step overflows (the
// sanitizer builds stop at the first) and every rectangle stays whole, as wrapped arithmetic would
// not leave it.

#include "platform/wndsys/GameDesktop.h"
#include "platform/wndsys/Surface.h"
#include "sandbox/host/PackageLoader.h"
#include "sandbox/screen/Screen.h"
#include "sandbox/world/SandboxCharacter.h"
#include "support/ModuleHarness.h"
#include "toolkit/XListBox.h"
#include "toolkit/XToolTip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

using test::Bytes;
using test::Gbk;

namespace {

constexpr const char* kMin = "-2147483648";
constexpr const char* kMax = "2147483647";

// One property of a description set to a value: of window N itself, or of its child I.
struct Change {
    int32_t window;
    int32_t child; // -1: the window itself
    std::string property;
    std::string value;
};

struct HostileCase {
    const char* name;
    std::vector<Change> changes;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
    *out << c.name;
}

std::string Rect(const std::string& left, const std::string& top, const std::string& right,
                 const std::string& bottom) {
    return left + ", " + top + ", " + right + ", " + bottom;
}

std::string MinPlus(int64_t n) {
    return std::to_string(int64_t{INT32_MIN} + n);
}

std::string MaxLess(int64_t n) {
    return std::to_string(int64_t{INT32_MAX} - n);
}

std::string Trimmed(const std::string& line) {
    const size_t first = line.find_first_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first);
}

// The bundled package with the changes written in: a property the description has is replaced, one
// it lacks is added at the end of the description.
std::string ChangedPackage(const std::vector<Change>& changes) {
    std::ifstream in(std::string(TAVREL_TEST_DATA_DIR) + "/Data/Scp/Team.res", std::ios::binary);
    std::vector<bool> done(changes.size(), false);
    std::ostringstream out;
    int32_t window = -1;
    int32_t child = -1;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = Trimmed(line);
        const std::string indent = line.substr(0, line.size() - text.size());
        std::istringstream words(text);
        std::string word;
        words >> word;
        if (word == "window") {
            words >> window;
            child = -1;
        } else if (word == "child") {
            words >> child;
        } else if (word == "end") {
            for (size_t i = 0; i < changes.size(); ++i) {
                if (!done[i] && changes[i].window == window && changes[i].child == child) {
                    out << indent << "    " << changes[i].property << " = " << changes[i].value << "\n";
                    done[i] = true;
                }
            }
            (child != -1 ? child : window) = -1;
        } else {
            bool replaced = false;
            for (size_t i = 0; i < changes.size(); ++i) {
                if (!done[i] && changes[i].window == window && changes[i].child == child &&
                    text.starts_with(changes[i].property + " ")) {
                    out << indent << changes[i].property << " = " << changes[i].value << "\n";
                    done[i] = replaced = true;
                }
            }
            if (replaced) {
                continue;
            }
        }
        out << line << "\n";
    }
    for (size_t i = 0; i < changes.size(); ++i) {
        EXPECT_TRUE(done[i]) << "no description " << changes[i].window << "/" << changes[i].child;
    }
    return out.str();
}

// Every module window by its scenario name, then each of its controls.
const char* const kWindowNames[] = {"status0", "status1", "status2",   "status3",
                                    "menu",    "board",   "conditions"};

void CollectTree(XWindow* window, std::vector<XWindow*>& out) {
    out.push_back(window);
    for (int32_t i = 0; i < window->GetChildCount(); ++i) {
        CollectTree(window->GetChild(i), out);
    }
}

std::vector<WPoint> PointsOf(const WRect& rc) {
    return {WPoint{rc.left, rc.top},
            WPoint{ClampToInt32((int64_t{rc.left} + rc.right) / 2),
                   ClampToInt32((int64_t{rc.top} + rc.bottom) / 2)},
            WPoint{AddClamped(rc.right, -1), AddClamped(rc.bottom, -1)}};
}

class HostileDescriptions : public ::testing::TestWithParam<HostileCase> {
protected:
    void SetUp() override {
        h.AddStandardCast();
        h.World().SetProfession(1, Gbk("战士"));
        h.World().SetProfession(3, Gbk("法师"));
        // A buff on a teammate, so that its icon has a tooltip to place.
        h.Host().AddIcon(77);
        h.World().Char(1002).AddBuff(
            sandbox::SandboxCharacter::Buff{77, 0, 5000, Gbk("护盾"), Gbk("挡住伤害")});

        const std::filesystem::path dir = std::filesystem::path(TAVREL_TEST_OUTPUT_DIR) / "hostile";
        std::filesystem::create_directories(dir);
        const std::filesystem::path file = dir / (std::string(GetParam().name) + ".res");
        std::ofstream(file, std::ios::binary) << ChangedPackage(GetParam().changes);
        h.Host().GetPackageLoader().UseFile(file.string());
    }

    GameDesktop& Desktop() { return h.Host().GetScreen().Desktop(); }

    void Paint() {
        CSurface surface(sandbox::Screen::kWidth, sandbox::Screen::kHeight);
        h.Host().GetScreen().Paint(surface);
    }

    void Press(WPoint point, int32_t button) {
        Desktop().PointerMove(point);
        Desktop().PointerDown(button, point);
        Desktop().PointerUp(button, point);
    }

    XWindow* Find(const std::string& name) { return h.Host().GetScreen().FindWindow(name); }

    // A press on the middle of the control's first line, or of the control.
    void PressLine(const std::string& name, int32_t line) {
        if (auto* list = dynamic_cast<XListBox*>(Find(name))) {
            const WRect& rc = list->GetWindowRect();
            const int64_t y =
                int64_t{rc.top} + int64_t{line} * list->GetItemHeight() + list->GetItemHeight() / 2;
            Press(WPoint{AddClamped(rc.left, 5), ClampToInt32(y)}, kMouseLeft);
        }
    }
    void PressControl(const std::string& name) {
        if (XWindow* window = Find(name)) {
            Press(PointsOf(window->GetWindowRect())[1], kMouseLeft);
        }
    }

    // Left and right, at a corner, the middle and the far corner of every window and control.
    void SweepWindow(const std::string& name) {
        XWindow* window = Find(name);
        ASSERT_NE(window, nullptr) << name;
        std::vector<XWindow*> tree;
        CollectTree(window, tree);
        for (XWindow* part : tree) {
            for (WPoint point : PointsOf(part->GetWindowRect())) {
                Desktop().PointerMove(point);
                Press(point, part == window ? kMouseRight : kMouseLeft);
            }
        }
        Paint();
    }

    void ExpectWholeRectangles() {
        for (const char* name : kWindowNames) {
            std::vector<XWindow*> tree;
            CollectTree(Find(name), tree);
            for (XWindow* part : tree) {
                const WRect& rc = part->GetWindowRect();
                EXPECT_TRUE(rc.left <= rc.right && rc.top <= rc.bottom)
                    << name << " part " << part->GetResNumber() << ": " << rc.left << "," << rc.top << ","
                    << rc.right << "," << rc.bottom;
            }
        }
        const WRect& tip = Desktop().GetSysToolTip()->GetWindowRect();
        EXPECT_TRUE(tip.left <= tip.right && tip.top <= tip.bottom);
    }

    void OpenDialogs() {
        Bytes page;
        page.U8(28).Zeros(16).I32(2).I32(2);
        page.I32(77).Field("一起打怪").I32(1).I32(3).I32(1).I32(10).I32(50);
        page.I32(78).Field("夜猎小队").I32(0).I32(2);
        h.Recv(page.Data());
        Bytes head;
        head.U8(25).Zeros(16).Field("我的队").I32(2);
        Bytes records;
        records.I32(1).I32(10).I32(20).I32(3).I32(30).I32(60);
        IUIRouter* router = h.Host().Services()->m_pUIRouter;
        router->Post(48140, 405, 0, 0);
        router->Post(48140, 404, reinterpret_cast<intptr_t>(records.Data().data()),
                     reinterpret_cast<intptr_t>(head.Data().data()));
        h.Lines();
    }

    test::ModuleHarness h;
};

TEST_P(HostileDescriptions, StartPaintAndPointerStayInRange) {
    ASSERT_EQ(h.Start(), 1) << h.Host().GetPackageLoader().LastError();
    Paint();
    h.FormTeam(1001, {1001, 1002, 1003, 1004, 1005});
    // The status windows' refresh fills their bars and buff icons.
    h.Host().Advance(500);
    OpenDialogs();
    Paint();

    // The row editor on the second condition line, then a press away from it that writes it back.
    // A line the int32 range cannot reach is selected directly.
    auto* conditions = dynamic_cast<XListBox*>(Find("conditions/8"));
    ASSERT_NE(conditions, nullptr);
    PressLine("conditions/8", 1);
    if (conditions->GetCurSel() != 1) {
        conditions->SetCurSel(1);
    }
    PressControl("conditions/7");
    EXPECT_TRUE(Find("conditions/9")->IsVisible());
    Paint();
    for (const char* part : {"conditions/9", "conditions/10", "conditions/11", "conditions/12"}) {
        PressControl(part);
    }
    PressLine("board/11", 0);
    Paint();

    // The teammate menu popped up at the ends of the range, and its rows pressed there.
    for (int32_t at : {INT32_MAX, INT32_MIN}) {
        const ScreenPoint point{at, at};
        h.Module()->ShowPlayerMenu(&h.World().Char(1002), &point, 1);
        Paint();
        SweepWindow("menu");
    }

    for (const char* name : kWindowNames) {
        SweepWindow(name);
    }
    ExpectWholeRectangles();

    // The status windows stay stacked from the top, wherever the first one had to stop.
    for (int k = 1; k < 4; ++k) {
        EXPECT_LE(Find("status" + std::to_string(k - 1))->GetWindowRect().top,
                  Find("status" + std::to_string(k))->GetWindowRect().top);
    }
    // A tall description line only grows by the dialog's extra height, and stops at the limit.
    EXPECT_GE(conditions->GetItemHeight(), 16);
}

INSTANTIATE_TEST_SUITE_P(
    AtTheLimits, HostileDescriptions,
    ::testing::Values(
        HostileCase{"StatusAtTheFarCorner", {{481, -1, "rect", Rect(MaxLess(60), MaxLess(60), kMax, kMax)}}},
        HostileCase{"StatusOverTheWholeRange", {{481, -1, "rect", Rect(kMin, kMin, kMax, kMax)}}},
        HostileCase{"StatusBeforeTheStart",
                    {{481, -1, "rect", Rect(kMin, kMin, MinPlus(100), MinPlus(45))},
                     {481, 1, "rect", Rect(kMin, kMin, kMax, kMax)}}},
        HostileCase{"MenuOverTheWholeRange",
                    {{480, -1, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {480, 0, "rect", Rect(kMin, kMin, kMax, kMax)}}},
        HostileCase{"MenuAtTheFarCorner", {{480, -1, "rect", Rect(MaxLess(10), MaxLess(10), kMax, kMax)}}},
        HostileCase{"BoardAtTheFarCornerWithTallLines",
                    {{48115, -1, "rect", Rect(MaxLess(100), MaxLess(100), kMax, kMax)},
                     {48115, 11, "itemheight", kMax},
                     {48115, 12, "itemheight", kMax}}},
        HostileCase{"BoardControlsOverTheWholeRange",
                    {{48115, -1, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {48115, 0, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {48115, 11, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {48115, 11, "itemheight", MaxLess(1)}}},
        HostileCase{"ConditionLinesAtTheLimit", {{48140, 8, "itemheight", kMax}}},
        HostileCase{"ConditionLinesJustBelowTheLimit", {{48140, 8, "itemheight", MaxLess(10)}}},
        HostileCase{"ConditionsFarOutWithTheRowEditorBeforeTheStart",
                    {{48140, -1, "rect", Rect(MaxLess(300), MaxLess(300), kMax, kMax)},
                     {48140, 8, "itemheight", std::to_string(1 << 30)},
                     {48140, 9, "rect", Rect(kMin, kMin, MinPlus(50), MinPlus(18))},
                     {48140, 11, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {48140, 13, "rect", Rect(kMax, kMax, kMax, kMax)}}},
        HostileCase{"ControlsPastTheirDialogs",
                    {{48140, 8, "rect", Rect(kMax, kMax, kMax, kMax)},
                     {48140, 0, "rect", Rect(kMin, kMin, kMax, kMax)},
                     {48115, 2, "rect", Rect(kMax, kMin, kMax, kMax)}}},
        HostileCase{"EveryWindowBeforeTheStart",
                    {{480, -1, "rect", Rect(kMin, kMin, MinPlus(130), MinPlus(19))},
                     {481, -1, "rect", Rect(kMin, kMin, MinPlus(100), MinPlus(45))},
                     {48115, -1, "rect", Rect(kMin, kMin, MinPlus(440), MinPlus(340))},
                     {48140, -1, "rect", Rect(kMin, kMin, MinPlus(320), MinPlus(280))}}}),
    [](const ::testing::TestParamInfo<HostileCase>& param) { return std::string(param.param.name); });

} // namespace

// The member's name sits centred above its status window, measured with the window's own font; the
// leader mark sits over the window's corner.
#include "sandbox/host/PackageLoader.h"
#include "sandbox/screen/Screen.h"
#include "support/ModuleHarness.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace test {
namespace {

TEST(StatusWnd, DrawsTheNameCentredAboveTheWindow) {
    ModuleHarness h;
    h.AddStandardCast();
    h.AddChar(1003, "石头和他的朋友们", 13);
    ASSERT_EQ(h.Start(), 1);
    h.FormTeam(1001, {1001, 1002, 1003});

    for (const auto& [window, utf8] :
         {std::pair{"status0", "白雪"}, std::pair{"status1", "石头和他的朋友们"}}) {
        XWindow* status = h.Host().GetScreen().FindWindow(window);
        ASSERT_NE(status, nullptr);
        ITTFont* font = status->GetFont();
        ASSERT_NE(font, nullptr);
        const WRect& rc = status->GetWindowRect();
        // The font measures GBK text, while the expected dump line holds the name in UTF-8.
        const int32_t width = font->GetTextWidth(Gbk(utf8).c_str());
        // Both halves are truncated separately. With a window 130 wide and text 35 wide the offset
        // is 65 - 17 = 48, whereas (130 - 35) / 2 would give 47.
        const int32_t left = rc.left + (rc.right - rc.left) / 2 - width / 2;
        const std::string expected = std::string("  paint text \"") + utf8 + "\" at=" + std::to_string(left) +
                                     "," + std::to_string(rc.top - font->GetHeight()) + " color=0xFFB9";
        EXPECT_TRUE(HasLine(h.Host().GetScreen().Dump(status, window), expected)) << expected;
    }
}

// The module lays the mark out itself: a package that puts it elsewhere, in another size, still
// gets it at the window's top-left corner, 20 x 25, where its image leaves the face clear.
TEST(StatusWnd, LaysTheLeaderMarkOverTheCornerWhateverThePackageSays) {
    std::ifstream in(std::string(TAVREL_TEST_DATA_DIR) + "/Data/Scp/Team.res", std::ios::binary);
    std::ostringstream bundled;
    bundled << in.rdbuf();
    std::string package = bundled.str();
    const std::string markRect = "rect = 0, 0, 20, 25";
    const size_t at = package.find(markRect);
    ASSERT_NE(at, std::string::npos) << "the bundled mark's rectangle";
    ASSERT_EQ(package.find(markRect, at + 1), std::string::npos) << "only the mark has it";
    package.replace(at, markRect.size(), "rect = 60, 30, 70, 35");
    const std::filesystem::path dir = std::filesystem::path(TAVREL_TEST_OUTPUT_DIR) / "status";
    std::filesystem::create_directories(dir);
    const std::filesystem::path file = dir / "mark-elsewhere.res";
    std::ofstream(file, std::ios::binary) << package;

    ModuleHarness h;
    h.AddStandardCast();
    h.Host().GetPackageLoader().UseFile(file.string());
    ASSERT_EQ(h.Start(), 1) << h.Host().GetPackageLoader().LastError();
    h.FormTeam(1002, {1001, 1002});

    XWindow* status = h.Host().GetScreen().FindWindow("status0");
    ASSERT_NE(status, nullptr);
    const WRect& rc = status->GetWindowRect();
    const std::string mark = "  child 4 XStaticBitmap visible=1 rect=" + std::to_string(rc.left) + "," +
                             std::to_string(rc.top) + "," + std::to_string(rc.left + 20) + "," +
                             std::to_string(rc.top + 25) + " enabled=1";
    EXPECT_TRUE(HasLine(h.Host().GetScreen().Dump(status, "status0"), mark)) << mark;
}

} // namespace
} // namespace test

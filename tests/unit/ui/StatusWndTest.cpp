// The member's name sits centred above its status window, measured with the window's own font.
#include "sandbox/host/Screen.h"
#include "support/ModuleHarness.h"
#include "toolkit/ITTFont.h"
#include "toolkit/XWindow.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace test

// The play window's chat panel: the last chat lines the trace tells, and how it paints them.

#include "sandbox/play/ChatPanel.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "sandbox/text/Gbk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Feeds entries to a trace whose listener is a chat panel, then checks the lines the panel holds
// and the pixels it paints. Each Told becomes one Trace::Add, made while the panel is attached;
// the listener is taken off again before anything is checked. The table is written in UTF-8 and
// converted before comparing, since the panel holds its lines in GBK.
struct Told {
    sandbox::TraceKind kind;
    const char* text; // UTF-8, as the trace tells it
};

std::vector<std::string> Gbk(const std::vector<const char*>& texts) {
    std::vector<std::string> lines;
    for (const char* text : texts) {
        lines.push_back(sandbox::Utf8ToGbk(text).value());
    }
    return lines;
}

} // namespace

TEST(ChatPanel, KeepsTheLastChatLinesInOrder) {
    using sandbox::TraceKind;
    // `changed` is what the first TakeChanged must return: true only where a chat line was told.
    struct Case {
        const char* name;
        std::vector<Told> told;
        std::vector<const char*> shown;
        bool changed;
    };
    // In the last case seven chat lines arrive around one event. The panel holds five, so "1" and
    // "2" drop out, and the event "x" neither shows nor takes a place.
    const Case cases[] = {
        {"nothing told", {}, {}, false},
        {"other lines only", {{TraceKind::Event, "send Invite"}, {TraceKind::Shot, "a.png"}}, {}, false},
        {"a chat line among others",
         {{TraceKind::Event, "send Invite"}, {TraceKind::ChatLine, "白雪加入了队伍！"}},
         {"白雪加入了队伍！"},
         true},
        {"more than the panel holds",
         {{TraceKind::ChatLine, "1"},
          {TraceKind::ChatLine, "2"},
          {TraceKind::ChatLine, "3"},
          {TraceKind::Event, "x"},
          {TraceKind::ChatLine, "4"},
          {TraceKind::ChatLine, "5"},
          {TraceKind::ChatLine, "6"},
          {TraceKind::ChatLine, "7"}},
         {"3", "4", "5", "6", "7"},
         true},
    };
    for (const Case& c : cases) {
        sandbox::ChatPanel panel(wndsys::GetToolkitFont(wndsys::kDefaultFontSize));
        sandbox::Trace trace;
        trace.SetListener(&panel);
        for (const Told& told : c.told) {
            // The two texts differ on purpose: for "3" the trace gets "told 3" and "3", and only
            // the last argument may turn up in the panel.
            trace.Add(told.kind, std::string("told ") + told.text, told.text);
        }
        trace.SetListener(nullptr);
        EXPECT_EQ(std::vector<std::string>(panel.Lines().begin(), panel.Lines().end()), Gbk(c.shown))
            << c.name;
        EXPECT_EQ(panel.TakeChanged(), c.changed) << c.name;
        // Taking the change also clears it, so a second call with nothing told in between must
        // return false, even after seven lines.
        EXPECT_FALSE(panel.TakeChanged()) << c.name << ": told twice";
    }
}

// Painted into a surface taller than it, the panel covers its own rows only, and its lines are
// written from its top down.
TEST(ChatPanel, PaintsItsLinesWithinItsRows) {
    constexpr int32_t kTop = 10;
    constexpr WPixel kMarker = MakeWPixel(0, 255, 0);
    sandbox::ChatPanel panel(wndsys::GetToolkitFont(wndsys::kDefaultFontSize));
    sandbox::Trace trace;
    trace.SetListener(&panel);
    trace.Add(sandbox::TraceKind::ChatLine, "line", "你创建了队伍！");
    trace.SetListener(nullptr);

    // Leaves kTop rows free above and below the panel, so that painting past either edge would
    // overwrite marker rows.
    CSurface surface(200, kTop + sandbox::ChatPanel::kHeight + kTop);
    CSurfaceCanvas(surface).FillRect(WRect{0, 0, 200, surface.GetHeight()}, kMarker, 0, 255);
    panel.Paint(surface, kTop);

    // How many colours each row of the surface holds.
    std::vector<int32_t> colours;
    for (int32_t y = 0; y < surface.GetHeight(); ++y) {
        std::vector<WPixel> seen;
        for (int32_t x = 0; x < surface.GetWidth(); ++x) {
            const WPixel pixel = surface.GetPixels()[y * surface.GetWidth() + x];
            if (std::find(seen.begin(), seen.end(), pixel) == seen.end()) {
                seen.push_back(pixel);
            }
        }
        colours.push_back(static_cast<int32_t>(seen.size()));
        const bool inPanel = y >= kTop && y < kTop + sandbox::ChatPanel::kHeight;
        // Looks at the leftmost pixel alone: it must have lost the marker in each panel row and
        // kept it in the rows outside.
        EXPECT_EQ(surface.GetPixels()[y * surface.GetWidth()] == kMarker, !inPanel) << "row " << y;
    }
    // The first text line starts 4 rows below the panel's top, at surface row 14.
    const auto firstLine = colours.begin() + kTop + 4;
    EXPECT_GT(*std::max_element(firstLine, firstLine + sandbox::ChatPanel::kLineHeight), 2)
        << "the first line shows no text";
    const auto below = firstLine + sandbox::ChatPanel::kLineHeight;
    // One colour per row means plain background here; a marker pixel left uncovered beside it
    // would count as a second colour and fail too.
    EXPECT_EQ(*std::max_element(below, colours.begin() + kTop + sandbox::ChatPanel::kHeight), 1)
        << "text below the only line";
}

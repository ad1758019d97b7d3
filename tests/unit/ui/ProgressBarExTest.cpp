/*
 * Checks a progress bar in three ways: the fill end worked out from range and position, the
 * repaints that a change asks for, and the pixels that reach the surface. The first two set their
 * bars up in code. The painting tests first call MakeBar, which describes the bar in package text,
 * attaches it to the window and samples one colour from each piece of the image. Those samples
 * must differ, since head, body and tail are told apart by colour.
 */
#include "sandbox/screen/RecordingCanvas.h"
#include "support/AllocationCounter.h"
#include "toolkit/CImageLoader.h"
#include "toolkit/IBitmap.h"
#include "ui/BarFixture.h"
#include "ui/controls/ResWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace test {
namespace {

struct FillCase {
    int32_t left;
    int32_t right;
    int32_t min;
    int32_t max;
    int32_t pos;
    int32_t fillEnd;
};

// The case from -10 to 5 also fixes the order of the steps. Half of the width 15 is 7.5, and -10 +
// 7.5 = -2.5 gives -2; cutting 7.5 to 7 before adding the left edge would give -3.
TEST(ProgressBarFill, EndsWhereThePositionSaysTruncatingTowardZero) {
    const FillCase cases[] = {
        {0, 100, 0, 3, 1, 33},     // a third of 100 truncates, it does not round to 33.33 -> 34
        {0, 100, 0, 3, 2, 66},     // 66.67 truncates to 66
        {-10, 5, 0, 2, 1, -2},     // -2.5 truncates toward zero, not down to -3
        {0, 100, 0, 100, 0, 0},    // at the minimum the fill ends at the left edge
        {0, 100, 0, 100, 100, 100} // at the maximum, at the right edge
    };
    for (const FillCase& c : cases) {
        ProgressBarEx bar;
        bar.SetWindowPos(WRect{c.left, 0, c.right, 6});
        bar.SetRange(c.min, c.max);
        bar.SetPos(c.pos);
        EXPECT_EQ(bar.FillEnd(), c.fillEnd)
            << c.left << ".." << c.right << " at " << c.pos << " of " << c.min << ".." << c.max;
    }
}

TEST(ProgressBarRange, RefusesEmptyRangesAndClampsThePosition) {
    sandbox::SandboxHost host(TAVREL_TEST_DATA_DIR);
    GameDesktop& desktop = host.GetScreen().Desktop();
    ProgressBarEx bar;
    bar.SetParent(&desktop);
    desktop.AddWindow(&bar);
    bar.SetWindowPos(WRect{10, 10, 60, 16});
    WRect dirty{};
    // Discards what placing the bar made dirty, so that the rectangle taken after a repainting
    // step is that step's own.
    desktop.TakeDirty(&dirty);

    struct Step {
        const char* what;
        void (*apply)(ProgressBarEx&);
        int32_t min, max, pos;
        bool repaints;
    };
    // The steps share one bar, so their order matters: SetRange(50, 60) ends at position 60 only
    // because SetPos(1000) left it at 100.
    const Step steps[] = {
        {"SetRange(5, 5)", [](ProgressBarEx& b) { b.SetRange(5, 5); }, 0, 100, 0, false},
        {"SetRange(10, 3)", [](ProgressBarEx& b) { b.SetRange(10, 3); }, 0, 100, 0, false},
        // Held at the minimum it already shows: nothing to paint.
        {"SetPos(-10)", [](ProgressBarEx& b) { b.SetPos(-10); }, 0, 100, 0, false},
        {"SetPos(1000)", [](ProgressBarEx& b) { b.SetPos(1000); }, 0, 100, 100, true},
        {"SetRange(50, 60)", [](ProgressBarEx& b) { b.SetRange(50, 60); }, 50, 60, 60, true},
        {"SetPos(0)", [](ProgressBarEx& b) { b.SetPos(0); }, 50, 60, 50, true},
        {"SetRange(50, 60) again", [](ProgressBarEx& b) { b.SetRange(50, 60); }, 50, 60, 50, false},
        {"SetPos(50) again", [](ProgressBarEx& b) { b.SetPos(50); }, 50, 60, 50, false},
    };
    for (const Step& step : steps) {
        const uint64_t before = desktop.GetInvalidationCount();
        step.apply(bar);
        EXPECT_EQ(bar.GetMin(), step.min) << step.what;
        EXPECT_EQ(bar.GetMax(), step.max) << step.what;
        EXPECT_EQ(bar.GetPos(), step.pos) << step.what;
        // Counting invalidations also catches a double repaint: SetRange(50, 60) changes both
        // range and position, yet may ask only once.
        EXPECT_EQ(desktop.GetInvalidationCount() - before, step.repaints ? 1u : 0u) << step.what;
        if (step.repaints) {
            ASSERT_TRUE(desktop.TakeDirty(&dirty)) << step.what;
            EXPECT_EQ(dirty.left, 10);
            EXPECT_EQ(dirty.top, 10);
            EXPECT_EQ(dirty.right, 60);
            EXPECT_EQ(dirty.bottom, 16);
        }
    }
}

TEST(ProgressBarRange, MovesAPositionBelowANewRangeUpToItsMinimum) {
    ProgressBarEx bar;
    bar.SetRange(50, 60);
    EXPECT_EQ(bar.GetPos(), 50);
}

class ProgressBarPaint : public BarFixture {
protected:
    // A bar of the given width at the window's top-left corner, cut into pieces by paramlist.
    void MakeBar(int32_t width, const std::string& paramlist, const std::string& extra = "") {
        ASSERT_TRUE(Describe(" child 0 ProgressBarEx\n  rect = 0,0," + std::to_string(width) +
                             ",6\n  barbitmap = " + kHpBarImage + "\n" +
                             (paramlist.empty() ? "" : "  paramlist = " + paramlist + "\n") + extra +
                             " end\n"));
        ASSERT_TRUE(CreateResChild(&m_Window, &m_Bar, Child(0)));
        m_pImage = CImageLoader::GetInstance()->LoadImageA("Data\\Image\\Team\\hp_bar.png");
        ASSERT_NE(m_pImage, nullptr);
        // Row 3 of the image, at a column inside each piece: 1 in the head, 4 in the body, 48 in
        // the tail.
        m_Head = m_pImage->GetPixel(1, 3);
        m_Body = m_pImage->GetPixel(4, 3);
        m_Tail = m_pImage->GetPixel(48, 3);
        ASSERT_NE(m_Head, m_Body);
        ASSERT_NE(m_Tail, m_Body);
        ASSERT_NE(m_Head, m_Tail);
    }
    void TearDown() override { CImageLoader::GetInstance()->FreeImage(m_pImage); }

    // The colour painted at x within the bar, on its middle row.
    WPixel BarAt(int32_t x) const { return At(kLeft + x, kTop + 3); }

    // Each piece is x, y, width and height in the image: the head covers columns 0 to 3, the body
    // 4 and 5, the tail 46 to 49.
    static constexpr const char* kPieces = "0,0,4,6, 4,0,2,6, 46,0,4,6";

    ProgressBarEx m_Bar;
    IBitmap* m_pImage = nullptr;
    WPixel m_Head = 0;
    WPixel m_Body = 0;
    WPixel m_Tail = 0;
};

TEST_F(ProgressBarPaint, ThreePiecesFollowTheFill) {
    MakeBar(100, kPieces);
    ASSERT_TRUE(m_Bar.HasPieces());
    // On a bar 100 wide with the range 0 to 100, a position equals its fill end. At 50 the tail
    // starts at 50 - 4 = 46, which leaves columns 4 to 45 to the body.
    m_Bar.SetPos(50);
    Paint();
    EXPECT_EQ(BarAt(0), m_Head);
    EXPECT_EQ(BarAt(3), m_Head);
    EXPECT_EQ(BarAt(4), m_Body);
    EXPECT_EQ(BarAt(45), m_Body);
    EXPECT_EQ(BarAt(46), m_Tail) << "the tail's right edge is on the fill end";
    EXPECT_EQ(BarAt(49), m_Tail);
    EXPECT_EQ(BarAt(50), kBackground) << "nothing right of the fill end";
    EXPECT_EQ(BarAt(99), kBackground);
}

TEST_F(ProgressBarPaint, ShortFillsOverlapHeadAndTailWithoutBody) {
    MakeBar(100, kPieces);
    // Fill 6: the head shows whole, the tail ends on the fill end over the head's last columns.
    m_Bar.SetPos(6);
    Paint();
    EXPECT_EQ(BarAt(0), m_Head);
    EXPECT_EQ(BarAt(1), m_Head);
    // The tail starts at 6 - 4 = 2, so columns 2 and 3 belong to both pieces; they show the tail
    // because it is painted over the head.
    EXPECT_EQ(BarAt(2), m_Tail);
    EXPECT_EQ(BarAt(5), m_Tail);
    EXPECT_EQ(BarAt(6), kBackground);

    // Fill 3, shorter than the tail: head and tail are cut to the fill, the tail from the left edge.
    m_Bar.SetPos(3);
    // Paint fills the background again first, so column 3, coloured by the earlier fill of 6, can
    // show it here.
    Paint();
    EXPECT_EQ(BarAt(0), m_Tail);
    EXPECT_EQ(BarAt(2), m_Tail);
    EXPECT_EQ(BarAt(3), kBackground);
}

TEST_F(ProgressBarPaint, AtTheMinimumDrawsHeadAndTailWithNoWidthAndNoBody) {
    MakeBar(100, kPieces);
    m_Bar.SetPos(0);
    // Draws of no width leave no pixels to look at, so the calls themselves are recorded. Both
    // start at the bar's corner, 20,30, with width 0 and height 6, and a body would add a third
    // line.
    sandbox::RecordingCanvas recording;
    recording.BeginWindow(&m_Bar);
    m_Bar.OnPaint(&recording);
    recording.EndWindow(&m_Bar);
    const std::vector<std::string> expected = {
        "paint bitmap dst=20,30,0,6 src=0,0",
        "paint bitmap dst=20,30,0,6 src=0,0",
    };
    EXPECT_EQ(recording.LinesOf(&m_Bar), expected);
    Paint();
    EXPECT_EQ(BarAt(0), kBackground);
}

TEST_F(ProgressBarPaint, ARangeOfNoWidthFromTheDescriptionDrawsNoFill) {
    // The description puts in a range that SetRange refuses, so painting has to cope with max -
    // min being 0.
    MakeBar(100, kPieces, "  min = 5\n  max = 5\n");
    EXPECT_EQ(m_Bar.GetPos(), 100) << "description values stand as they are until SetPos";
    Paint();
    EXPECT_EQ(BarAt(0), kBackground);
    EXPECT_EQ(BarAt(50), kBackground);
}

TEST_F(ProgressBarPaint, ABodyPieceOfNoWidthIsNotTiled) {
    MakeBar(100, "0,0,4,6, 4,0,0,6, 46,0,4,6");
    ASSERT_TRUE(m_Bar.HasPieces());
    Paint(); // a full bar: this would never end if the body were tiled
    EXPECT_EQ(BarAt(0), m_Head);
    // The fill ends at 100, so the tail takes columns 96 to 99, and column 50 lies in the gap a
    // body would have covered.
    EXPECT_EQ(BarAt(50), kBackground);
    EXPECT_EQ(BarAt(97), m_Tail);
}

TEST_F(ProgressBarPaint, ADescriptionWithoutPosShowsAFullBar) {
    MakeBar(100, kPieces);
    // A bar set up in code starts at 0 instead, as the range tests show.
    EXPECT_EQ(m_Bar.GetPos(), 100);
    Paint();
    EXPECT_EQ(BarAt(50), m_Body);
    EXPECT_EQ(BarAt(99), m_Tail);
}

TEST_F(ProgressBarPaint, OneImageLooksTheSameAtEveryPosition) {
    // Eleven values are not a cut: the whole image shows.
    MakeBar(50, "0,0,4,6, 4,0,2,6, 46,0,4");
    ASSERT_FALSE(m_Bar.HasPieces());
    m_Bar.SetPos(0);
    Paint();
    for (int32_t x = 0; x < 50; ++x) {
        ASSERT_EQ(BarAt(x), m_pImage->GetPixel(x, 3)) << "column " << x;
    }
    // Copied because each Paint writes into the same surface. The count must not exceed the pixels
    // of that surface.
    const std::vector<WPixel> atZero(m_Surface.GetPixels(), m_Surface.GetPixels() + 800 * 600);
    for (int32_t pos : {37, 100}) {
        m_Bar.SetPos(pos);
        Paint();
        EXPECT_TRUE(std::equal(atZero.begin(), atZero.end(), m_Surface.GetPixels())) << "at " << pos;
    }
}

TEST_F(ProgressBarPaint, AClearBarPaintsNothing) {
    // The position stays at 100, so column 10 would show the body if alpha were ignored.
    MakeBar(100, kPieces, "  alpha = 0\n");
    Paint();
    EXPECT_EQ(BarAt(10), kBackground);
}

} // namespace
} // namespace test

/*
 * Drives CreateResChild and InitResWindow with small parsed descriptions, then with the bundled
 * status window. The first group checks which arguments make creation fail, and that a bar created
 * by the call is deleted by its parent and gives back its images. The second group builds the
 * status window once per test in SetUp, sets both bars to known fills, and paints the whole
 * desktop into an in-memory surface whose pixels are compared with the source image. Painting
 * depends on SetUp having attached the controls, since the desktop reaches them through their
 * window.
 */
#include "ui/controls/ResWindow.h"
#include "platform/wndsys/PngFile.h"
#include "support/AllocationCounter.h"
#include "toolkit/CImageLoader.h"
#include "toolkit/CWndSysHelper.h"
#include "toolkit/IBitmap.h"
#include "toolkit/IResObject.h"
#include "toolkit/XButton.h"
#include "toolkit/XStaticBitmap.h"
#include "ui/BarFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace test {
namespace {

class ResWindow : public BarFixture {};

TEST_F(ResWindow, CreationFailsOnMissingPiecesAndAddsNothing) {
    ASSERT_TRUE(Describe(" child 0 ProgressBarEx\n  rect = 0,0,50,6\n end\n"
                         " child 1 ProgressBarEx\n  rect = 0,0,50,6\n  barbitmap = "
                         "\"Data\\\\Image\\\\Team\\\\none.png\"\n end\n"
                         " child 2 XNoSuchClass\n end\n"
                         " child 3 XButton\n  text = \"OK\"\n end\n"));
    // Taken before the failing calls and compared after them, so a child that was attached and
    // then reported as failed would show up here.
    const int32_t before = m_Window.GetChildCount();
    XButton button;
    ProgressBarEx bar;
    EXPECT_FALSE(CreateResChild(nullptr, nullptr, Child(3))) << "no parent";
    EXPECT_FALSE(CreateResChild(&m_Window, nullptr, nullptr)) << "no description";
    EXPECT_FALSE(CreateResChild(&m_Window, nullptr, Child(0))) << "a bar without its image";
    EXPECT_FALSE(CreateResChild(&m_Window, &bar, Child(1))) << "a bar whose image is missing";
    EXPECT_FALSE(CreateResChild(&m_Window, nullptr, Child(2))) << "a class the toolkit does not know";
    EXPECT_FALSE(CreateResChild(&m_Window, &button, Child(0))) << "a bar description into a button";
    EXPECT_EQ(m_Window.GetChildCount(), before);

    EXPECT_FALSE(CreateResWindow(nullptr, nullptr, Child(3))) << "no window";
    EXPECT_FALSE(InitResWindow(nullptr, &button, nullptr)) << "no description";
    // With no parent given, the window goes to the game desktop, so clearing that global leaves it
    // nowhere to go. The checks up to the restore are EXPECTs, which do not return on failure, so
    // the desktop is put back either way.
    wndsys::SetGameDesktop(nullptr);
    EXPECT_FALSE(InitResWindow(nullptr, &button, Child(3))) << "no parent and no desktop";
    EXPECT_FALSE(CreateResWindow(nullptr, &button, Child(3))) << "no parent and no desktop";
    wndsys::SetGameDesktop(&m_Desktop);

    // The same button and the same description were refused above, so those failures came from the
    // missing parent or desktop and left the button usable.
    EXPECT_TRUE(CreateResChild(&m_Window, &button, Child(3)));
    EXPECT_STREQ(button.GetText(), "OK");
    EXPECT_EQ(button.GetParent(), &m_Window);
}

TEST_F(ResWindow, ANewBarBelongsToItsParentAndGivesItsImagesBack) {
    // Counted as a difference, because other images may already be loaded when the test starts.
    const int32_t loadedBefore = CImageLoader::GetInstance()->GetLoadedCount();
    {
        // The inner scope ends the parent's life before the last count is read.
        XMainWnd parent;
        ASSERT_TRUE(Describe(std::string(" child 0 ProgressBarEx\n  rect = 0,0,50,6\n  barbitmap = ") +
                             kHpBarImage +
                             "\n  flashbitmap = \"Data\\\\Image\\\\Team\\\\hp_flash.png\"\n"
                             "  min = 10\n  max = 20\n  pos = 30\n end\n"));
        ASSERT_TRUE(InitResWindow(&m_Window, &parent, Child(0)));
        // A null control makes the call create the bar itself, so the test can reach it only
        // through the parent's child list.
        ASSERT_TRUE(CreateResChild(&parent, nullptr, Child(0)));
        ASSERT_EQ(parent.GetChildCount(), 1);
        auto* bar = dynamic_cast<ProgressBarEx*>(parent.GetChild(0));
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->GetParent(), &parent);
        // 30 lies above the maximum of 20 and is not clamped to it.
        EXPECT_EQ(bar->GetPos(), 30) << "a description's position is kept as it stands";
        EXPECT_EQ(bar->GetMin(), 10);
        EXPECT_EQ(bar->GetMax(), 20);
        EXPECT_FALSE(bar->HasPieces());
        EXPECT_EQ(CImageLoader::GetInstance()->GetLoadedCount(), loadedBefore + 2);
    }
    // The parent deleted the bar, and the bar freed its two images.
    EXPECT_EQ(CImageLoader::GetInstance()->GetLoadedCount(), loadedBefore);
}

// The bundled status window with its bars, painted and written out for a person to look at.
class BundledStatusWindow : public ::testing::Test {
protected:
    void SetUp() override {
        IUIPackageLoader* loader = m_Host.Services()->m_pPackageLoader;
        IUIPackage* package = loader->OpenPackage("Data\\Scp\\Team.res", 0, "kqzv");
        ASSERT_NE(package, nullptr);
        IResObject* res = package->GetDescription(481);
        ASSERT_NE(res, nullptr);
        // No parent is passed, so the window lands on the desktop, which is what Paint draws.
        ASSERT_TRUE(InitResWindow(nullptr, &m_Window, res));
        m_Window.SetVisible(true); // the description starts it hidden
        // The controls are the fixture's own members, passed in so that tests can reach them
        // directly. Child 3 of the description is not created.
        ASSERT_TRUE(CreateResChild(&m_Window, &m_Portrait, res->GetChild(0)));
        ASSERT_TRUE(CreateResChild(&m_Window, &m_HP, res->GetChild(1)));
        ASSERT_TRUE(CreateResChild(&m_Window, &m_MP, res->GetChild(2)));
        ASSERT_TRUE(CreateResChild(&m_Window, &m_Leader, res->GetChild(4)));
        ASSERT_TRUE(m_HP.HasPieces());
        ASSERT_TRUE(m_MP.HasPieces());
        m_HP.SetRange(0, 300);
        m_HP.SetPos(120);
        m_MP.SetRange(0, 80);
        m_MP.SetPos(80);
    }

    // Clearing first means every pixel read afterwards comes from this frame and not from an
    // earlier one.
    void Paint() {
        m_Surface.Fill(0);
        m_Desktop.Paint(&m_Canvas);
    }

    // Declared first, so it exists before the desktop reference is taken from it and is destroyed
    // after the windows below.
    sandbox::SandboxHost m_Host{TAVREL_TEST_DATA_DIR};
    GameDesktop& m_Desktop = m_Host.GetScreen().Desktop();
    XMainWnd m_Window;
    XStaticBitmap m_Portrait;
    ProgressBarEx m_HP;
    ProgressBarEx m_MP;
    XStaticBitmap m_Leader;
    CSurface m_Surface{sandbox::Screen::kWidth, sandbox::Screen::kHeight};
    CSurfaceCanvas m_Canvas{m_Surface};
};

TEST_F(BundledStatusWindow, PaintsItsBarsToTheirFillEnds) {
    Paint();
    const std::filesystem::path out = std::filesystem::path(TAVREL_TEST_OUTPUT_DIR) / "status-window.png";
    std::filesystem::create_directories(out.parent_path());
    ASSERT_TRUE(WritePng(m_Surface, out.string().c_str())) << out;

    // The bars sit where the description puts them inside the window.
    const WRect& window = m_Window.GetWindowRect();
    const WRect& hp = m_HP.GetWindowRect();
    const WRect& mp = m_MP.GetWindowRect();
    EXPECT_EQ(hp.left - window.left, 43);
    EXPECT_EQ(hp.top - window.top, 5);
    EXPECT_EQ(mp.top - window.top, 13);
    // 120 of 300 fills 20 of the bar's 50 pixels; 80 of 80 fills it all.
    EXPECT_EQ(m_HP.FillEnd(), hp.left + 20);
    EXPECT_EQ(m_MP.FillEnd(), mp.right);

    IBitmap* image = CImageLoader::GetInstance()->LoadImageA("Data\\Image\\Team\\hp_bar.png");
    ASSERT_NE(image, nullptr);
    const int32_t row = hp.top + 3;
    EXPECT_EQ(m_Surface.GetPixel(hp.left, row), image->GetPixel(0, 3)) << "head";
    EXPECT_EQ(m_Surface.GetPixel(hp.left + 10, row), image->GetPixel(4, 3)) << "body";
    // The fill end is exclusive: with 20 pixels filled the last one is at offset 19, and it shows
    // column 49, the last of a 50-pixel row.
    EXPECT_EQ(m_Surface.GetPixel(hp.left + 19, row), image->GetPixel(49, 3)) << "tail ends on the fill end";
    EXPECT_NE(m_Surface.GetPixel(hp.left + 20, row), image->GetPixel(49, 3)) << "nothing past the fill end";
    EXPECT_NE(m_Surface.GetPixel(hp.left + 20, row), image->GetPixel(4, 3));
    CImageLoader::GetInstance()->FreeImage(image);
}

TEST_F(BundledStatusWindow, PaintingAllocatesNothingOnceWarm) {
    TAVREL_NEEDS_ALLOCATION_COUNTS();
    Paint(); // loads glyphs and whatever else the first frame needs
    // Moves the fill from 120 to 200 of 300, so the counted frame differs from the warm one. It
    // runs before the scope opens, so only painting is counted.
    m_HP.SetPos(200);
    AllocationScope scope;
    Paint();
    EXPECT_EQ(scope.Count(), 0u);
}

} // namespace
} // namespace test

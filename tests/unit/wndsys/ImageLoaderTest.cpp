/*
 * Checks the shared image loader against a small folder of files built anew for each test: which
 * names it accepts, what pixels it gives back and how long an image lives. SetUp writes the files,
 * points the loader at them and notes how many images it already holds; TearDown expects that
 * number again. Each load that succeeds must therefore be matched by one FreeImage before the test
 * ends.
 */
#include "platform/wndsys/Bitmap.h"
#include "platform/wndsys/PngFile.h"
#include "toolkit/CImageLoader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A data folder holding Data/Image/team.png (2x1: opaque red, half-clear blue) and a file that is
// not a PNG. The loader is the process's one, so every test leaves it with what it found.
class ImageLoader : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // folders.
        m_Root = fs::temp_directory_path() / ("wndsys-images-" + std::to_string(getpid()));
        fs::create_directories(m_Root / "data" / "Data" / "Image");
        const PngImage image{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
        ASSERT_TRUE(WritePngRgba(image, (m_Root / "data" / "Data" / "Image" / "team.png").string().c_str()));
        ASSERT_TRUE(WritePngRgba(image, (m_Root / "outside.png").string().c_str()));
        // The name ends in .png but the content is text, so a failed load comes from reading it
        // and not from a missing file.
        std::FILE* text = std::fopen((m_Root / "data" / "notes.png").string().c_str(), "w");
        ASSERT_NE(text, nullptr);
        std::fputs("not an image\n", text);
        std::fclose(text);
        m_pLoader = CImageLoader::GetInstance();
        m_pLoader->SetDataFolder((m_Root / "data").string().c_str());
        m_nBaseline = m_pLoader->GetLoadedCount();
    }
    void TearDown() override {
        EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline) << "a test left an image loaded";
        m_pLoader->SetDataFolder(".");
        fs::remove_all(m_Root);
    }

    fs::path m_Root;
    CImageLoader* m_pLoader = nullptr;
    int32_t m_nBaseline = 0;
};

TEST_F(ImageLoader, IsOneInstance) {
    EXPECT_EQ(CImageLoader::GetInstance(), m_pLoader);
}

// Colour comes back as 16-bit 5-6-5, with alpha apart from it in 8 bits. Red 255 fills the top
// five bits, 0xF800, and the half-clear blue is still full blue, 0x001F, not darkened by its alpha
// of 128.
TEST_F(ImageLoader, LoadsPixelsAndAlpha) {
    IBitmap* image = m_pLoader->LoadImageA("Data\\Image\\team.png");
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->GetWidth(), 2);
    EXPECT_EQ(image->GetHeight(), 1);
    EXPECT_EQ(image->GetPixel(0, 0), 0xF800);
    EXPECT_EQ(image->GetAlpha(0, 0), 255);
    EXPECT_EQ(image->GetPixel(1, 0), 0x001F);
    EXPECT_EQ(image->GetAlpha(1, 0), 128);
    m_pLoader->FreeImage(image);
}

TEST_F(ImageLoader, RefusesNamesThatLeaveTheFolder) {
    // The ".." names would reach files that exist, so a refusal is not a missing file.
    const std::string outside = "../outside.png";
    const std::string throughRoot = "Data/../../outside.png";
    const std::string absolute = (m_Root / "data" / "Data" / "Image" / "team.png").string();
    // Backslashes count as separators too. A ".." is refused even where it leads back inside, as
    // in Data/Image/../Image/team.png, and the absolute name is refused although its file exists.
    const char* refused[] = {nullptr,
                             "",
                             outside.c_str(),
                             "..\\outside.png",
                             throughRoot.c_str(),
                             "Data/Image/../Image/team.png",
                             absolute.c_str(),
                             "\\Data\\Image\\team.png",
                             "C:\\Data\\Image\\team.png",
                             "Data/Image:team.png",
                             ".",
                             "Data/..",
                             "///"};
    for (const char* name : refused) {
        EXPECT_EQ(m_pLoader->LoadImageA(name), nullptr) << (name != nullptr ? name : "(null)");
    }
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline);
}

// The count is of images, not of loads: three spellings of one name give one pointer and raise the
// count by one, and it takes three frees to bring it down.
TEST_F(ImageLoader, CountsReferencesPerNormalisedName) {
    IBitmap* first = m_pLoader->LoadImageA("Data\\Image\\team.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline + 1);
    EXPECT_EQ(m_pLoader->LoadImageA("Data/Image/team.png"), first);
    EXPECT_EQ(m_pLoader->LoadImageA("./Data//Image/team.png"), first);
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline + 1);

    m_pLoader->FreeImage(first);
    m_pLoader->FreeImage(first);
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline + 1) << "one load still holds it";
    EXPECT_EQ(first->GetWidth(), 2) << "still alive";
    m_pLoader->FreeImage(first);
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline);

    // Compared with null and not with the first pointer, whose image is gone; its address may be
    // used again.
    IBitmap* again = m_pLoader->LoadImageA("Data/Image/team.png");
    ASSERT_NE(again, nullptr) << "read again after the last free";
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline + 1);
    m_pLoader->FreeImage(again);
}

TEST_F(ImageLoader, IgnoresImagesItDidNotGive) {
    IBitmap* image = m_pLoader->LoadImageA("Data/Image/team.png");
    ASSERT_NE(image, nullptr);
    CBitmap stranger(1, 1);
    m_pLoader->FreeImage(nullptr);
    m_pLoader->FreeImage(&stranger);
    // A part cut from a loaded image is not itself an image the loader gave, so freeing it must
    // not use up the reference held on the whole.
    m_pLoader->FreeImage(image->GetSubBitmap(0, 0, 1, 1));
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline + 1);
    EXPECT_EQ(image->GetPixel(0, 0), 0xF800);
    m_pLoader->FreeImage(image);
}

TEST_F(ImageLoader, MissingOrBrokenFilesGiveNull) {
    EXPECT_EQ(m_pLoader->LoadImageA("Data/Image/missing.png"), nullptr);
    EXPECT_EQ(m_pLoader->LoadImageA("notes.png"), nullptr);
    EXPECT_EQ(m_pLoader->GetLoadedCount(), m_nBaseline);
}

TEST_F(ImageLoader, ResolvesNamesInTheDataFolder) {
    m_pLoader->SetDataFolder(m_Root.string().c_str());
    EXPECT_EQ(m_pLoader->LoadImageA("Data/Image/team.png"), nullptr) << "not under the new folder";
    IBitmap* image = m_pLoader->LoadImageA("data/Data/Image/team.png");
    EXPECT_NE(image, nullptr);
    // If the load failed, this gets null, which FreeImage ignores.
    m_pLoader->FreeImage(image);
}

} // namespace

/*
 * Writes surfaces and RGBA images to PNG files, reads them back and compares the pixels; further
 * kinds of PNG come from byte tables. The reader hands back four bytes a pixel, red, green, blue
 * and alpha, row after row from the top. A surface pixel holds 5, 6 and 5 bits, so comparisons
 * either fold the bytes back to 16 bits or work out the widened bytes. A fixture makes a folder
 * before each test and deletes it afterwards.
 */
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Png : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart. Tests within one
        // program share the name, which works because they run one after another and each removes
        // the folder at its end.
        m_Dir = fs::temp_directory_path() / ("wndsys-png-" + std::to_string(getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override { fs::remove_all(m_Dir); }

    std::string PathOf(const char* name) const { return (m_Dir / name).string(); }

    std::string WriteBytes(const char* name, const std::vector<uint8_t>& bytes) const {
        const std::string path = PathOf(name);
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the file before anyone reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    // Gives an empty vector when the file cannot be opened. Stream buffer iterators hand over raw
    // characters, so bytes that look like white space are kept.
    static std::vector<uint8_t> ReadBytes(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path m_Dir;
};

TEST_F(Png, SurfaceRoundTripKeepsEveryPixel) {
    CSurface surface(64, 3);
    for (int32_t x = 0; x < 64; ++x) {
        // Across the 64 columns green takes each of its 64 values, while red climbs from 0 to 31
        // twice and blue falls: column 33 has red 1, green 33 and blue 30.
        surface.SetPixel(x, 0, static_cast<WPixel>(((x & 31) << 11) | (x << 5) | (31 - (x & 31))));
        surface.SetPixel(x, 1, static_cast<WPixel>(x * 1031));
    }
    surface.SetPixel(0, 2, 0xFFFF);
    surface.SetPixel(1, 2, 0x0000);
    // Red 16, green 32 and blue 16: just the top bit of each channel is set, so the widened bytes
    // show where it is repeated, (16 << 3) | (16 >> 2) = 132 and (32 << 2) | (32 >> 4) = 130.
    surface.SetPixel(2, 2, 0x8410);
    const std::string path = PathOf("surface.png");
    ASSERT_TRUE(WritePng(surface, path.c_str()));

    PngImage image;
    ASSERT_TRUE(ReadPng(path.c_str(), image));
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 3);
    for (int32_t y = 0; y < 3; ++y) {
        for (int32_t x = 0; x < 64; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>((y * 64 + x) * 4)];
            EXPECT_EQ(MakeWPixel(p[0], p[1], p[2]), surface.GetPixel(x, y)) << x << "," << y;
            EXPECT_EQ(p[3], 255) << "a surface has no alpha";
        }
    }
    // The high bits repeat into the low ones: white stays full white, 16/32 of full gives 132/130.
    const uint8_t* last = &image.rgba[2 * 64 * 4];
    EXPECT_EQ(std::vector<uint8_t>(last, last + 12),
              (std::vector<uint8_t>{255, 255, 255, 255, 0, 0, 0, 255, 132, 130, 132, 255}));
}

// The picture's own compressor copies runs of one pixel and the row above: pictures made of
// nothing but such runs, of none, of copies longer than one code holds, and as wide as a PNG of
// the toolkit may be (the row above then lies as far back as deflate reaches), all read back whole.
TEST_F(Png, EveryShapeOfPictureReadsBackPixelForPixel) {
    struct Case {
        const char* name;
        int32_t width;
        int32_t height;
        WPixel (*pixel)(int32_t x, int32_t y);
    };
    const Case cases[] = {
        {"one colour", 300, 40, [](int32_t, int32_t) { return WPixel{0x4208}; }},
        {"noise", 97, 31,
         [](int32_t x, int32_t y) {
             // The sum stays within int, below four million; multiplying by an unsigned number
             // then wraps without undefined behaviour, and the shift keeps the upper 16 of 32
             // bits.
             return static_cast<WPixel>((x * 7919 + y * 104729) * 2654435761u >> 16);
         }},
        {"stripes across", 200, 20, [](int32_t, int32_t y) { return static_cast<WPixel>(y * 3001); }},
        {"stripes down", 200, 20, [](int32_t x, int32_t) { return static_cast<WPixel>(x * 3001); }},
        {"two-pixel pattern", 513, 9,
         [](int32_t x, int32_t y) { return static_cast<WPixel>((x + y) % 2 ? 0xF800 : 0x07E0); }},
        {"one pixel", 1, 1, [](int32_t, int32_t) { return WPixel{0xFFFF}; }},
        {"one column", 1, 70, [](int32_t, int32_t y) { return static_cast<WPixel>(y / 4); }},
        {"the widest", kMaxPngSide, 3,
         [](int32_t x, int32_t y) { return static_cast<WPixel>(y == 1 ? x / 3 : 7); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CSurface surface(c.width, c.height);
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                surface.SetPixel(x, y, c.pixel(x, y));
            }
        }
        const std::string path = PathOf("shape.png");
        ASSERT_TRUE(WritePng(surface, path.c_str()));
        PngImage image;
        ASSERT_TRUE(ReadPng(path.c_str(), image));
        ASSERT_EQ(image.width, c.width);
        ASSERT_EQ(image.height, c.height);
        // Counted rather than checked pixel by pixel, so that a broken picture gives one failure
        // instead of thousands.
        size_t wrong = 0;
        for (int32_t y = 0; y < c.height; ++y) {
            for (int32_t x = 0; x < c.width; ++x) {
                const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(c.width) +
                                                static_cast<size_t>(x)) *
                                               4];
                wrong += MakeWPixel(p[0], p[1], p[2]) != surface.GetPixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0u);
    }
}

// Each of the 65,536 pixels widens as its channels' high bits repeated into the low ones.
TEST_F(Png, EveryPixelWidensToItsChannelsWithTheirHighBitsRepeated) {
    CSurface surface(256, 256);
    for (int32_t y = 0; y < 256; ++y) {
        for (int32_t x = 0; x < 256; ++x) {
            // Row and column are the high and low byte of the value, so value n sits at pixel n
            // and, once read, at byte n * 4: 0x1234 is at column 0x34 of row 0x12.
            surface.SetPixel(x, y, static_cast<WPixel>(y << 8 | x));
        }
    }
    const std::string path = PathOf("every-pixel.png");
    ASSERT_TRUE(WritePng(surface, path.c_str()));
    PngImage image;
    ASSERT_TRUE(ReadPng(path.c_str(), image));
    ASSERT_EQ(image.rgba.size(), size_t{256} * 256 * 4);
    size_t wrong = 0;
    for (unsigned pixel = 0; pixel < 0x10000; ++pixel) {
        const unsigned red = pixel >> 11;
        const unsigned green = (pixel >> 5) & 0x3F;
        const unsigned blue = pixel & 0x1F;
        const uint8_t* p = &image.rgba[size_t{pixel} * 4];
        // The repeat makes the ends exact: red 31 becomes 248 | 7 = 255 and green 63 becomes 252 |
        // 3 = 255, while 0 stays 0.
        wrong += p[0] != ((red << 3) | (red >> 2)) || p[1] != ((green << 2) | (green >> 4)) ||
                         p[2] != ((blue << 3) | (blue >> 2))
                     ? 1
                     : 0;
    }
    EXPECT_EQ(wrong, 0u);
}

TEST_F(Png, RgbaRoundTripKeepsAlpha) {
    // The first pixel has alpha 0 but must keep its colour 1, 2, 3, so colours may be neither
    // cleared nor multiplied by alpha. Red 250 in the second would come back as 255 if the image
    // passed through 16-bit pixels.
    PngImage written{2, 2, {1, 2, 3, 0, 250, 251, 252, 128, 0, 0, 0, 255, 9, 8, 7, 6}};
    const std::string path = PathOf("rgba.png");
    ASSERT_TRUE(WritePngRgba(written, path.c_str()));
    PngImage read;
    ASSERT_TRUE(ReadPng(path.c_str(), read));
    EXPECT_EQ(read.width, 2);
    EXPECT_EQ(read.height, 2);
    EXPECT_EQ(read.rgba, written.rgba);
}

TEST_F(Png, ReadsEveryKindAsRgba) {
    struct Case {
        const char* label;
        int32_t width;
        int32_t height;
        std::vector<uint8_t> file;
        std::vector<uint8_t> rgba;
    };
    // Grey is repeated in red, green and blue, as in 100, 100, 100 with alpha 50; 16-bit samples
    // come down to one byte and a single bit becomes 0 or 255. Alpha is 255 unless the file gives
    // it, by palette entry, by its own channel or by a key colour: grey 7 turns transparent there,
    // grey 9 stays opaque.
    const Case cases[] = {
        {"palette with transparency",
         2,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
          0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x03, 0x00, 0x00, 0x00, 0xc3,
          0xfc, 0x8f, 0xb8, 0x00, 0x00, 0x00, 0x06, 0x50, 0x4c, 0x54, 0x45, 0xff, 0x00, 0x00, 0x00,
          0x00, 0xff, 0x6c, 0xa1, 0xfd, 0x8e, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0xff,
          0x80, 0x08, 0x0f, 0xb3, 0x6a, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda,
          0x63, 0x60, 0x60, 0x04, 0x00, 0x00, 0x04, 0x00, 0x02, 0x2c, 0xde, 0x48, 0xad, 0x00, 0x00,
          0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 0, 0, 255, 0, 0, 255, 128}},
        {"grey, 16 bits",
         2,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x10, 0x00, 0x00, 0x00,
          0x00, 0x81, 0xd9, 0xfc, 0x15, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0xf8, 0xff, 0xbf, 0xa1, 0x01, 0x00, 0x08, 0x7e, 0x02, 0xff, 0x36, 0xd0,
          0x23, 0x4f, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 255, 255, 255, 128, 128, 128, 255}},
        {"grey, 1 bit",
         3,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00,
          0x00, 0x33, 0x9b, 0x29, 0x19, 0x00, 0x00, 0x00, 0x0a, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0x58, 0x00, 0x00, 0x00, 0xa2, 0x00, 0xa1, 0x71, 0x05, 0xcb, 0x41, 0x00,
          0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        {"grey with alpha",
         1,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
          0x00, 0xb5, 0x1c, 0x0c, 0x02, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0x48, 0x31, 0x02, 0x00, 0x00, 0xfd, 0x00, 0x97, 0x6f, 0xc6, 0x1f, 0xc4,
          0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {100, 100, 100, 50}},
        {"grey with a transparent key",
         2,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48,
          0x44, 0x52, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01, 0x08, 0x00, 0x00, 0x00,
          0x00, 0xd1, 0x49, 0x20, 0x56, 0x00, 0x00, 0x00, 0x02, 0x74, 0x52, 0x4e, 0x53, 0x00,
          0x07, 0xe8, 0xf7, 0x58, 0x9b, 0x00, 0x00, 0x00, 0x0b, 0x49, 0x44, 0x41, 0x54, 0x78,
          0xda, 0x63, 0x60, 0xe7, 0x04, 0x00, 0x00, 0x1a, 0x00, 0x11, 0xf3, 0x69, 0x53, 0x75,
          0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {7, 7, 7, 0, 9, 9, 9, 255}},
        {"RGB, 16 bits",
         1,
         1,
         {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44,
          0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x10, 0x02, 0x00, 0x00, 0x00, 0xc0,
          0xe7, 0x8f, 0x9d, 0x00, 0x00, 0x00, 0x0f, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8,
          0xff, 0x9f, 0x81, 0x81, 0x91, 0x11, 0x00, 0x0a, 0xff, 0x02, 0x01, 0xa1, 0xc9, 0x08, 0xb0,
          0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82},
         {255, 0, 1, 255}},
    };
    for (const Case& c : cases) {
        PngImage image;
        // A kind that cannot be read ends the test here, since comparing an image that was not
        // read would say nothing more.
        ASSERT_TRUE(ReadPng(WriteBytes("kind.png", c.file).c_str(), image)) << c.label;
        EXPECT_EQ(image.width, c.width) << c.label;
        EXPECT_EQ(image.height, c.height) << c.label;
        EXPECT_EQ(image.rgba, c.rgba) << c.label;
    }
}

TEST_F(Png, RefusesBrokenFiles) {
    CSurface surface(40, 40);
    for (int32_t i = 0; i < 40 * 40; ++i) {
        surface.GetPixels()[i] = static_cast<WPixel>(i * 7919);
    }
    const std::string good = PathOf("good.png");
    ASSERT_TRUE(WritePng(surface, good.c_str()));
    const std::vector<uint8_t> bytes = ReadBytes(good);
    // The cases below take the first 8 bytes and the first half of the file, which have to differ
    // from each other and from the whole.
    ASSERT_GT(bytes.size(), 100u);
    std::vector<uint8_t> corrupt = bytes;
    // Flips all bits of one byte in the middle, a change that neither the length nor the signature
    // gives away.
    corrupt[bytes.size() / 2] ^= 0xFF;

    struct Case {
        const char* label;
        std::string path;
    };
    const Case cases[] = {
        {"missing", PathOf("missing.png")},
        {"a folder", m_Dir.string()},
        {"empty", WriteBytes("empty.png", {})},
        {"not a PNG", WriteBytes("text.png", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '\n'})},
        {"only the signature",
         WriteBytes("signature.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8))},
        {"truncated",
         WriteBytes("truncated.png", std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2))},
        {"corrupt", WriteBytes("corrupt.png", corrupt)},
    };
    for (const Case& c : cases) {
        // Starts out filled, to show that a failed read empties the image and does not leave old
        // pixels behind.
        PngImage image{1, 1, {1, 2, 3, 4}};
        EXPECT_FALSE(ReadPng(c.path.c_str(), image)) << c.label;
        EXPECT_EQ(image.width, 0) << c.label;
        EXPECT_TRUE(image.rgba.empty()) << c.label;
    }
    PngImage image;
    EXPECT_FALSE(ReadPng(nullptr, image));
}

TEST_F(Png, WriteRefusesWhatItCannotWrite) {
    CSurface surface(2, 2);
    CSurface empty(0, 5);
    const std::string path = PathOf("out.png");
    // The surface itself can be written, so the path is what makes this fail: the writer does not
    // create missing folders.
    EXPECT_FALSE(WritePng(surface, PathOf("no-such-folder/out.png").c_str()));
    EXPECT_FALSE(WritePng(surface, nullptr));
    EXPECT_FALSE(WritePng(empty, path.c_str()));
    // Two by two pixels need 16 bytes and 3 are given; writing on would read past the end of the
    // vector.
    EXPECT_FALSE(WritePngRgba(PngImage{2, 2, {1, 2, 3}}, path.c_str())) << "fewer bytes than pixels";
    // Nothing may be left at the path by the two refusals that named it.
    EXPECT_FALSE(fs::exists(path));
}

} // namespace

// Draws every image of the team module's UI package into a folder: tavrel-imagegen OUTDIR.
// The drawing is integer arithmetic only, so the same build draws the same pixels every time and
// the committed images can be checked against a fresh run: tavrel-imagegen --same A.png B.png
// tells whether two files hold the same pixels, however each was compressed.

#include "platform/wndsys/PngFile.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct Color {
    uint8_t r, g, b, a = 255;
};

// A 16-bit colour's channels widened the way the toolkit's 5-6-5 surface narrows them back, so a
// pixel of these images reads as exactly that 16-bit colour on the desktop.
constexpr Color From565(int r5, int g6, int b5) {
    return {static_cast<uint8_t>((r5 << 3) | (r5 >> 2)), static_cast<uint8_t>((g6 << 2) | (g6 >> 4)),
            static_cast<uint8_t>((b5 << 3) | (b5 >> 2))};
}

constexpr Color kMagenta = From565(31, 0, 31);

class Image {
public:
    Image(int32_t width, int32_t height, Color fill) {
        m_Png.width = width;
        m_Png.height = height;
        m_Png.rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
        Fill(0, 0, width, height, fill);
    }

    void Set(int32_t x, int32_t y, Color c) {
        if (x < 0 || y < 0 || x >= m_Png.width || y >= m_Png.height) {
            return;
        }
        uint8_t* pixel =
            &m_Png.rgba[(static_cast<size_t>(y) * static_cast<size_t>(m_Png.width) + static_cast<size_t>(x)) *
                        4];
        pixel[0] = c.r;
        pixel[1] = c.g;
        pixel[2] = c.b;
        pixel[3] = c.a;
    }

    // The half-open rectangle [left, right) x [top, bottom).
    void Fill(int32_t left, int32_t top, int32_t right, int32_t bottom, Color c) {
        for (int32_t y = top; y < bottom; ++y) {
            for (int32_t x = left; x < right; ++x) {
                Set(x, y, c);
            }
        }
    }

    // A one-pixel outline just inside the half-open rectangle.
    void Frame(int32_t left, int32_t top, int32_t right, int32_t bottom, Color c) {
        Fill(left, top, right, top + 1, c);
        Fill(left, bottom - 1, right, bottom, c);
        Fill(left, top, left + 1, bottom, c);
        Fill(right - 1, top, right, bottom, c);
    }

    // Pixels whose centres lie in the ellipse; centre and radii in half pixels keep it symmetric.
    void Ellipse(int32_t cx2, int32_t cy2, int32_t rx2, int32_t ry2, Color c, int32_t belowY = -1) {
        const int64_t rx = rx2, ry = ry2;
        for (int32_t y = 0; y < m_Png.height; ++y) {
            for (int32_t x = 0; x < m_Png.width; ++x) {
                const int64_t dx = 2 * x + 1 - cx2, dy = 2 * y + 1 - cy2;
                if (y >= belowY && dx * dx * ry * ry + dy * dy * rx * rx <= rx * rx * ry * ry) {
                    Set(x, y, c);
                }
            }
        }
    }

    // Rows of characters at (left, top), each mapped to a colour by the legend; other characters
    // leave the pixel as it is.
    void Art(int32_t left, int32_t top, std::span<const std::string_view> rows,
             std::initializer_list<std::pair<char, Color>> legend) {
        int32_t y = top;
        for (std::string_view row : rows) {
            for (size_t i = 0; i < row.size(); ++i) {
                for (const auto& [key, color] : legend) {
                    if (row[i] == key) {
                        Set(left + static_cast<int32_t>(i), y, color);
                    }
                }
            }
            ++y;
        }
    }

    const PngImage& Png() const { return m_Png; }

private:
    PngImage m_Png;
};

// The status window's background: a translucent panel with wells for the portrait and the bars.
// The panel ends 5 rows above the window's bottom, which leaves the next window's name, drawn
// above that window, a clear strip.
Image StatusFrame() {
    constexpr int32_t kPanelHeight = 40;
    Image image(100, 45, {0, 0, 0, 0});
    image.Fill(0, 0, 100, kPanelHeight, {16, 22, 36, 168});
    image.Frame(0, 0, 100, kPanelHeight, {150, 160, 180, 255});
    image.Fill(3, 3, 37, 37, {8, 10, 16, 230});
    image.Frame(2, 2, 38, 38, {90, 100, 120, 255});
    for (const int32_t top : {4, 12}) {
        image.Fill(43, top + 1, 93, top + 7, {0, 0, 0, 220});
        image.Frame(42, top, 94, top + 8, {60, 66, 80, 255});
    }
    return image;
}

struct Face {
    Color background, hair, skin, shirt;
};

Image Portrait(const Face& face) {
    Image image(34, 34, face.background);
    image.Ellipse(34, 70, 26, 18, face.shirt);
    image.Fill(14, 22, 20, 27, face.skin);
    image.Ellipse(34, 26, 20, 20, face.hair);
    image.Ellipse(34, 32, 14, 16, face.skin, 11);
    const Color eye{40, 30, 30};
    image.Fill(13, 15, 15, 17, eye);
    image.Fill(19, 15, 21, 17, eye);
    image.Fill(15, 20, 19, 21, {160, 70, 70});
    image.Frame(0, 0, 34, 34, {30, 30, 36});
    return image;
}

// The portrait of someone whose looks are unknown: a plain silhouette.
Image DefaultPortrait() {
    Image image(34, 34, {72, 76, 88});
    const Color shade{128, 132, 144};
    image.Ellipse(34, 70, 26, 18, shade);
    image.Fill(14, 20, 20, 26, shade);
    image.Ellipse(34, 28, 16, 16, shade);
    image.Frame(0, 0, 34, 34, {40, 42, 50});
    return image;
}

// A crown in the top rows of a 20 x 25 mark, the rest the magenta the toolkit's mask leaves out: the
// mark covers the portrait's top-left corner and leaves the face below the crown clear.
Image LeaderMark() {
    // clang-format off
    static constexpr std::string_view kRows[] = {
        "....................",
        "...O.....OO.....O...",
        "..OYO...OYYO...OYO..",
        "..OYYO.OYYYYO.OYYO..",
        "..OYYYOYYYYYYOYYYO..",
        "..OYYYYYYYYYYYYYYO..",
        "..OYRYYYYWWYYYYRYO..",
        "..OYYYYYYYYYYYYYYO..",
        "..OOOOOOOOOOOOOOOO..",
    };
    // clang-format on
    Image image(20, 25, kMagenta);
    image.Art(0, 0, kRows,
              {{'O', {96, 56, 16}}, {'Y', {255, 200, 40}}, {'R', {200, 32, 40}}, {'W', {255, 255, 255}}});
    return image;
}

// A bar in three pieces of one colour each: head columns 0-3, body 4-45, tail 46-49, so every pixel
// tells which piece it came from.
Image Bar(Color head, Color body, Color tail) {
    Image image(50, 6, body);
    image.Fill(0, 0, 4, 6, head);
    image.Fill(46, 0, 50, 6, tail);
    return image;
}

using Glyph = std::span<const std::string_view>;

// A 15-pixel icon: the glyph's '#' in its colour on a dark ground, framed in a darker shade of it.
Image Icon(Glyph glyph, Color color) {
    Image image(15, 15, {28, 28, 36});
    image.Frame(0, 0, 15, 15,
                {static_cast<uint8_t>(color.r * 5 / 8), static_cast<uint8_t>(color.g * 5 / 8),
                 static_cast<uint8_t>(color.b * 5 / 8)});
    image.Art(1, 1, glyph, {{'#', color}});
    return image;
}

// clang-format off
constexpr std::string_view kCross[] = {
    ".............",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".###########.",
    ".###########.",
    ".###########.",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".............",
};
constexpr std::string_view kShield[] = {
    ".............",
    "..#########..",
    "..#########..",
    "..#########..",
    "..#########..",
    "..#########..",
    "..#########..",
    "...#######...",
    "...#######...",
    "....#####....",
    ".....###.....",
    "......#......",
    ".............",
};
constexpr std::string_view kArrow[] = {
    ".............",
    "......#......",
    ".....###.....",
    "....#####....",
    "...#######...",
    "..#########..",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".....###.....",
    ".............",
};
constexpr std::string_view kStar[] = {
    ".............",
    "......#......",
    "......#......",
    ".....###.....",
    ".###########.",
    "..#########..",
    "...#######...",
    "...#######...",
    "..####.####..",
    "..###...###..",
    ".##.......##.",
    ".............",
    ".............",
};
constexpr std::string_view kLightning[] = {
    ".............",
    ".......####..",
    "......####...",
    ".....####....",
    "....####.....",
    "...########..",
    ".......###...",
    "......###....",
    ".....###.....",
    "....###......",
    "...##........",
    "..#..........",
    ".............",
};
constexpr std::string_view kDrop[] = {
    ".............",
    "......#......",
    "......#......",
    ".....###.....",
    ".....###.....",
    "....#####....",
    "...#######...",
    "..#########..",
    "..#########..",
    "..#########..",
    "...#######...",
    "....#####....",
    ".............",
};
constexpr std::string_view kQuestion[] = {
    ".............",
    "....#####....",
    "...##...##...",
    "...##...##...",
    "........##...",
    ".......##....",
    "......##.....",
    "......##.....",
    "......##.....",
    ".............",
    "......##.....",
    "......##.....",
    ".............",
};
// clang-format on

std::vector<std::pair<std::string, Image>> AllImages() {
    std::vector<std::pair<std::string, Image>> images;
    images.emplace_back("status_frame.png", StatusFrame());
    images.emplace_back("portrait_default.png", DefaultPortrait());
    const Face faces[] = {
        {{56, 88, 150}, {90, 56, 30}, {240, 200, 160}, {200, 60, 50}},
        {{60, 130, 80}, {30, 30, 36}, {220, 170, 120}, {230, 200, 70}},
        {{150, 60, 60}, {240, 210, 90}, {250, 215, 185}, {70, 110, 200}},
        {{110, 70, 150}, {230, 230, 240}, {200, 150, 110}, {60, 160, 150}},
    };
    for (size_t i = 0; i < std::size(faces); ++i) {
        images.emplace_back("portrait_" + std::to_string(i + 1) + ".png", Portrait(faces[i]));
    }
    images.emplace_back("leader_mark.png", LeaderMark());
    images.emplace_back("hp_bar.png", Bar(From565(31, 32, 16), From565(24, 8, 4), From565(28, 24, 12)));
    images.emplace_back("hp_flash.png", Bar(From565(31, 56, 28), From565(31, 40, 20), From565(31, 63, 31)));
    images.emplace_back("mp_bar.png", Bar(From565(16, 48, 31), From565(4, 16, 24), From565(12, 40, 28)));
    images.emplace_back("mp_flash.png", Bar(From565(28, 60, 31), From565(20, 44, 31), From565(26, 62, 31)));
    const std::pair<Glyph, Color> buffs[] = {
        {kCross, {232, 48, 48}}, {kShield, {64, 128, 232}},    {kArrow, {240, 144, 32}},
        {kStar, {248, 216, 48}}, {kLightning, {80, 224, 240}}, {kDrop, {64, 200, 80}},
    };
    for (size_t i = 0; i < std::size(buffs); ++i) {
        images.emplace_back("buff_" + std::to_string(i + 1) + ".png", Icon(buffs[i].first, buffs[i].second));
    }
    images.emplace_back("icon_default.png", Icon(kQuestion, {160, 160, 160}));
    return images;
}

} // namespace

// 0 when both files read as images of the same size and pixels, 1 when they differ or one cannot
// be read.
int Same(const char* first, const char* second) {
    PngImage a;
    PngImage b;
    if (!ReadPng(first, a) || !ReadPng(second, b)) {
        std::fprintf(stderr, "tavrel-imagegen: cannot read %s\n", a.width == 0 ? first : second);
        return 1;
    }
    if (a.width != b.width || a.height != b.height || a.rgba != b.rgba) {
        std::fprintf(stderr, "tavrel-imagegen: %s and %s hold different pixels\n", first, second);
        return 1;
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc == 4 && std::string_view(argv[1]) == "--same") {
        return Same(argv[2], argv[3]);
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: tavrel-imagegen OUTDIR | tavrel-imagegen --same A.png B.png\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        std::fprintf(stderr, "tavrel-imagegen: cannot make %s: %s\n", argv[1], error.message().c_str());
        return 1;
    }
    for (const auto& [name, image] : AllImages()) {
        const std::string path = (folder / name).string();
        if (!WritePngRgba(image.Png(), path.c_str())) {
            std::fprintf(stderr, "tavrel-imagegen: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}

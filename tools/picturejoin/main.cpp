// tavrel-picture-join OUT.png [--caption TEXT] IN.png...: the pictures side by side, left to right
// in the order given, top-aligned, as one PNG as tall as the tallest, with a divider between each
// two. A picture given a caption (UTF-8) has it written in a strip above it; with any caption, every
// picture has a strip.

#include "platform/gbk/GbkString.h"
#include "platform/wndsys/Fonts.h"
#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"
#include "platform/wndsys/SurfaceCanvas.h"
#include "toolkit/ITTFont.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

// Joins PNG pictures into one row, with optional captions above them. main first reads every
// argument into a list of Picture, then adds up the widths and takes the greatest height, and only
// then allocates the joined image. A second walk over the list moves a left edge along the row
// while Fill paints the divider, DrawCaption paints the strip and the picture's rows are copied
// below it. The output file is written last, so bad input ends the program with code 2 before
// anything is written.
constexpr int32_t kCaptionHeight = 24;
constexpr int32_t kCaptionFontSize = 16;
constexpr int32_t kDividerWidth = 4;
constexpr uint8_t kDivider[3] = {170, 170, 190};
constexpr WPixel kCaptionBack = MakeWPixel(12, 14, 22);
constexpr WPixel kCaptionText = MakeWPixel(255, 245, 200);

struct Picture {
    PngImage image;
    std::string caption; // GBK
};

// Nothing is clipped here: the caller must pass a rectangle that lies wholly inside the image.
void Fill(PngImage& image, int32_t left, int32_t top, int32_t width, int32_t height, const uint8_t rgb[3]) {
    for (int32_t y = top; y < top + height; ++y) {
        for (int32_t x = left; x < left + width; ++x) {
            // Pixels lie row by row at four bytes each. In an image 10 wide, x 3 and y 2 give (2 *
            // 10 + 3) * 4 = byte 92.
            uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                      static_cast<size_t>(x)) *
                                     4];
            p[0] = rgb[0];
            p[1] = rgb[1];
            p[2] = rgb[2];
            p[3] = 255;
        }
    }
}

// The caption's strip, drawn as the desktop draws its text, at the joined picture's top.
void DrawCaption(PngImage& joined, int32_t left, int32_t width, const std::string& caption) {
    CSurface strip(width, kCaptionHeight);
    CSurfaceCanvas canvas(strip);
    canvas.FillRect(WRect{0, 0, width, kCaptionHeight}, kCaptionBack, 0, 255);
    ITTFont* font = wndsys::GetToolkitFont(kCaptionFontSize);
    // Half of the spare height goes above the text: a font 18 high starts at row (24 - 18) / 2 =
    // 3.
    canvas.DrawText(font, caption.c_str(), 8, (kCaptionHeight - font->GetHeight()) / 2, kCaptionText, nullptr,
                    0);
    const WPixel* pixel = strip.GetPixels();
    for (int32_t y = 0; y < kCaptionHeight; ++y) {
        // The pixel pointer runs on from row to row without being reset, which relies on the strip
        // being exactly as wide as the loop.
        for (int32_t x = 0; x < width; ++x, ++pixel) {
            const uint32_t red = (*pixel >> 11) & 31;
            const uint32_t green = (*pixel >> 5) & 63;
            const uint32_t blue = *pixel & 31;
            uint8_t* p = &joined.rgba[(static_cast<size_t>(y) * static_cast<size_t>(joined.width) +
                                       static_cast<size_t>(left + x)) *
                                      4];
            // Repeating the top bits in the low ones stretches each channel to the full range: red
            // 31 gives 248 | 7 = 255, and red 16 gives 128 | 4 = 132.
            p[0] = static_cast<uint8_t>((red << 3) | (red >> 2));
            p[1] = static_cast<uint8_t>((green << 2) | (green >> 4));
            p[2] = static_cast<uint8_t>((blue << 3) | (blue >> 2));
            p[3] = 255;
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrel-picture-join OUT.png [--caption TEXT] IN.png...\n");
        return 2;
    }
    std::vector<Picture> pictures;
    std::optional<std::string> caption;
    bool captioned = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--caption") == 0) {
            // A --caption that is the last argument has no text and ends in the same error as text
            // that cannot be converted.
            const std::optional<std::string> gbk = i + 1 < argc ? gbk::Utf8ToGbk(argv[i + 1]) : std::nullopt;
            if (!gbk) {
                std::fprintf(stderr, "tavrel-picture-join: --caption needs a text GBK can hold\n");
                return 2;
            }
            caption = *gbk;
            captioned = true;
            // Steps over the caption's text, which would otherwise be opened as a picture.
            ++i;
            continue;
        }
        Picture& picture = pictures.emplace_back();
        if (!ReadPng(argv[i], picture.image)) {
            std::fprintf(stderr, "tavrel-picture-join: %s: not a PNG that can be read\n", argv[i]);
            return 2;
        }
        // A caption belongs to the next picture only, so it is cleared once used. Of two captions
        // in a row, the later one wins.
        picture.caption = caption.value_or("");
        caption.reset();
    }
    // A caption still held here had no picture after it. Refusing an empty list also keeps size()
    // - 1 below from wrapping around.
    if (pictures.empty() || caption) {
        std::fprintf(stderr, "tavrel-picture-join: no picture %s\n",
                     caption ? "after the last caption" : "given");
        return 2;
    }
    // There is one divider fewer than there are pictures: widths 100 and 60 give 4 + 100 + 60 =
    // 164. The sum is 64-bit so that it can be checked before it is narrowed.
    int64_t width = int64_t{kDividerWidth} * static_cast<int64_t>(pictures.size() - 1);
    int32_t height = 0;
    for (const Picture& picture : pictures) {
        width += picture.image.width;
        height = std::max(height, picture.image.height);
    }
    // ReadPng bounds each picture; the sum is bounded here so that the row arithmetic stays in range.
    if (width > 1 << 15) {
        std::fprintf(stderr, "tavrel-picture-join: the joined picture would be %lld pixels wide\n",
                     static_cast<long long>(width));
        return 2;
    }
    const int32_t top = captioned ? kCaptionHeight : 0;
    PngImage joined;
    joined.width = static_cast<int32_t>(width);
    joined.height = height + top;
    // Under a shorter picture the band stays opaque black.
    joined.rgba.assign(static_cast<size_t>(joined.width) * static_cast<size_t>(joined.height) * 4, 0);
    // The fourth byte of each pixel is its alpha.
    for (size_t i = 3; i < joined.rgba.size(); i += 4) {
        joined.rgba[i] = 255;
    }
    int32_t left = 0;
    for (const Picture& picture : pictures) {
        if (left > 0) {
            // The divider covers the full height, caption strips included.
            Fill(joined, left, 0, kDividerWidth, joined.height, kDivider);
            left += kDividerWidth;
        }
        if (captioned) {
            // A picture without a caption passes an empty text and still gets the strip's
            // background.
            DrawCaption(joined, left, picture.image.width, picture.caption);
        }
        const size_t rowBytes = static_cast<size_t>(picture.image.width) * 4;
        // Rows are copied as they are, alpha included, and only as many as this picture has.
        for (int32_t y = 0; y < picture.image.height; ++y) {
            const uint8_t* from = picture.image.rgba.data() + static_cast<size_t>(y) * rowBytes;
            uint8_t* to =
                joined.rgba.data() + (static_cast<size_t>(y + top) * static_cast<size_t>(joined.width) +
                                      static_cast<size_t>(left)) *
                                         4;
            std::memcpy(to, from, rowBytes);
        }
        // With widths 100 and 60, the divider takes columns 100 to 103 and the second picture
        // starts at 104.
        left += picture.image.width;
    }
    if (!WritePngRgba(joined, argv[1])) {
        std::fprintf(stderr, "tavrel-picture-join: %s cannot be written\n", argv[1]);
        return 2;
    }
    return 0;
}

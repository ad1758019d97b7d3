// tavrel-picture-join OUT.png IN.png...: the pictures side by side, left to right in the order
// given, top-aligned, as one PNG as wide as all of them and as tall as the tallest.

#include "platform/wndsys/PngFile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: tavrel-picture-join OUT.png IN.png...\n");
        return 2;
    }
    std::vector<PngImage> pictures(static_cast<size_t>(argc - 2));
    int64_t width = 0;
    int32_t height = 0;
    for (int i = 2; i < argc; ++i) {
        PngImage& picture = pictures[static_cast<size_t>(i - 2)];
        if (!ReadPng(argv[i], picture)) {
            std::fprintf(stderr, "tavrel-picture-join: %s: not a PNG that can be read\n", argv[i]);
            return 2;
        }
        width += picture.width;
        height = std::max(height, picture.height);
    }
    // ReadPng bounds each picture; the sum is bounded here so that the row arithmetic stays in range.
    if (width > 1 << 15) {
        std::fprintf(stderr, "tavrel-picture-join: the joined picture would be %lld pixels wide\n",
                     static_cast<long long>(width));
        return 2;
    }
    PngImage joined;
    joined.width = static_cast<int32_t>(width);
    joined.height = height;
    // Under a shorter picture the band stays opaque black.
    joined.rgba.assign(static_cast<size_t>(joined.width) * static_cast<size_t>(height) * 4, 0);
    for (size_t i = 3; i < joined.rgba.size(); i += 4) {
        joined.rgba[i] = 255;
    }
    size_t left = 0;
    for (const PngImage& picture : pictures) {
        const size_t rowBytes = static_cast<size_t>(picture.width) * 4;
        for (int32_t y = 0; y < picture.height; ++y) {
            const uint8_t* from = picture.rgba.data() + static_cast<size_t>(y) * rowBytes;
            uint8_t* to =
                joined.rgba.data() + (static_cast<size_t>(y) * static_cast<size_t>(joined.width) + left) * 4;
            std::memcpy(to, from, rowBytes);
        }
        left += static_cast<size_t>(picture.width);
    }
    if (!WritePngRgba(joined, argv[1])) {
        std::fprintf(stderr, "tavrel-picture-join: %s cannot be written\n", argv[1]);
        return 2;
    }
    return 0;
}

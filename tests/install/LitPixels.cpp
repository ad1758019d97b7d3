// tavrel-lit-pixels PNG L,T,R,B: the picture's width and height, then how many of its pixels are
// not black inside the rectangle (right and bottom excluded) and outside it.
#include "platform/wndsys/PngFile.h"

#include <cstdio>

int main(int argc, char** argv) {
    PngImage image;
    int left = 0, top = 0, right = 0, bottom = 0;
    if (argc != 3 || std::sscanf(argv[2], "%d,%d,%d,%d", &left, &top, &right, &bottom) != 4 ||
        !ReadPng(argv[1], image)) {
        std::fprintf(stderr, "usage: %s PNG L,T,R,B (a readable PNG)\n", argv[0]);
        return 1;
    }
    long inside = 0, outside = 0;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) +
                                            static_cast<size_t>(x)) *
                                           4];
            if (p[0] != 0 || p[1] != 0 || p[2] != 0) {
                (x >= left && x < right && y >= top && y < bottom ? inside : outside) += 1;
            }
        }
    }
    std::printf("%dx%d inside=%ld outside=%ld\n", image.width, image.height, inside, outside);
    return 0;
}

// Compares parts of pictures, as the 16-bit screen holds their pixels (a window's picture widens 5
// and 6 bits to 8 in its own way):
//   tavrel-picture-regions A.png L,T,W,H B.png L,T   prints how many pixels of A's rectangle differ
//                                                     from B's of the same size at L,T
//   tavrel-picture-regions A.png L,T,W,H             prints how many colours the rectangle holds
// Exit 2 when a picture cannot be read or a rectangle does not lie within its picture.
#include "platform/wndsys/PngFile.h"
#include "tests/play/PicturePixel.h"

#include <cstdint>
#include <cstdio>
#include <set>

namespace {

struct Region {
    int32_t left = 0, top = 0, width = 0, height = 0;
};

bool Within(const PngImage& image, const Region& r) {
    return r.left >= 0 && r.top >= 0 && r.width > 0 && r.height > 0 && r.left + r.width <= image.width &&
           r.top + r.height <= image.height;
}

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s A.png L,T,W,H [B.png L,T] (readable PNGs, rectangles within them)\n",
                 program);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    PngImage a;
    Region ra;
    if ((argc != 3 && argc != 5) ||
        std::sscanf(argv[2], "%d,%d,%d,%d", &ra.left, &ra.top, &ra.width, &ra.height) != 4 ||
        !ReadPng(argv[1], a) || !Within(a, ra)) {
        return Usage(argv[0]);
    }
    if (argc == 3) {
        std::set<uint16_t> colours;
        for (int32_t y = ra.top; y < ra.top + ra.height; ++y) {
            for (int32_t x = ra.left; x < ra.left + ra.width; ++x) {
                colours.insert(Pixel565(a, x, y));
            }
        }
        std::printf("%lu\n", static_cast<unsigned long>(colours.size()));
        return 0;
    }
    PngImage b;
    Region rb{0, 0, ra.width, ra.height};
    if (std::sscanf(argv[4], "%d,%d", &rb.left, &rb.top) != 2 || !ReadPng(argv[3], b) || !Within(b, rb)) {
        return Usage(argv[0]);
    }
    long differing = 0;
    for (int32_t y = 0; y < ra.height; ++y) {
        for (int32_t x = 0; x < ra.width; ++x) {
            differing += Pixel565(a, ra.left + x, ra.top + y) != Pixel565(b, rb.left + x, rb.top + y) ? 1 : 0;
        }
    }
    std::printf("%ld\n", differing);
    return 0;
}

// Checks a picture of the play window against what the desktop painted:
//   tavrel-window-picture-check WINDOW.png BEFORE.png DESKTOP.png SCALE L,T,R,B FRAME_HEIGHT
// WINDOW is the window with the menu open and BEFORE the window before it opened, both taken by
// the window itself; DESKTOP is the `shot` of the desktop with the menu open; L,T,R,B is the
// menu's rectangle in desktop pixels; FRAME_HEIGHT the height of the frame the window shows, the
// desktop, the chat panel and the hint line. It holds when the window is the frame at SCALE (each
// desktop pixel a SCALE x SCALE block of its colour) with the hint line at its bottom, the hint
// line shows text and is the same in both window pictures, and the menu's rectangle is painted
// over what was there before.
#include "platform/wndsys/PngFile.h"
#include "tests/play/PicturePixel.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kDesktopWidth = 800;
constexpr int32_t kDesktopHeight = 600;
constexpr int32_t kHintHeight = 20;

struct Rect {
    int32_t left, top, right, bottom;
};

int Fail(const std::string& why) {
    std::fprintf(stderr, "window picture: %s\n", why.c_str());
    return 1;
}

bool Load(const char* path, PngImage& image) {
    if (!ReadPng(path, image)) {
        std::fprintf(stderr, "window picture: %s cannot be read\n", path);
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 7) {
        std::fprintf(stderr, "usage: %s WINDOW.png BEFORE.png DESKTOP.png SCALE L,T,R,B FRAME_HEIGHT\n",
                     argv[0]);
        return 2;
    }
    PngImage window;
    PngImage before;
    PngImage desktop;
    if (!Load(argv[1], window) || !Load(argv[2], before) || !Load(argv[3], desktop)) {
        return 1;
    }
    const int32_t scale = std::atoi(argv[4]);
    const int32_t frameHeight = std::atoi(argv[6]);
    Rect menu{};
    if (scale < 1 ||
        std::sscanf(argv[5], "%d,%d,%d,%d", &menu.left, &menu.top, &menu.right, &menu.bottom) != 4 ||
        menu.left < 0 || menu.top < 0 || menu.right > kDesktopWidth || menu.bottom > kDesktopHeight ||
        menu.left >= menu.right || menu.top >= menu.bottom || frameHeight < kDesktopHeight + kHintHeight) {
        return Fail("bad scale, menu rectangle or frame height");
    }
    const int32_t width = kDesktopWidth * scale;
    const int32_t height = frameHeight * scale;
    if (window.width != width || window.height != height || before.width != width ||
        before.height != height) {
        return Fail("the window pictures are not " + std::to_string(width) + "x" + std::to_string(height));
    }
    if (desktop.width != kDesktopWidth || desktop.height != kDesktopHeight) {
        return Fail("the desktop shot is not 800x600");
    }

    for (int32_t y = 0; y < kDesktopHeight; ++y) {
        for (int32_t x = 0; x < kDesktopWidth; ++x) {
            const uint16_t expected = Pixel565(desktop, x, y);
            for (int32_t k = 0; k < scale * scale; ++k) {
                if (Pixel565(window, x * scale + k % scale, y * scale + k / scale) != expected) {
                    return Fail("the window differs from the desktop at desktop pixel " + std::to_string(x) +
                                "," + std::to_string(y));
                }
            }
        }
    }

    bool hintHasText = false;
    for (int32_t y = (frameHeight - kHintHeight) * scale; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            if (Pixel565(window, x, y) != Pixel565(before, x, y)) {
                return Fail("the hint line changed at " + std::to_string(x) + "," + std::to_string(y));
            }
            hintHasText = hintHasText || Pixel565(window, x, y) != Pixel565(window, 0, height - 1);
        }
    }
    if (!hintHasText) {
        return Fail("the hint line is blank");
    }

    // The menu is opaque: nearly all of its pixels differ from the bare screen under it; its text
    // and frame are more than one colour.
    int64_t changed = 0;
    bool severalColours = false;
    const int64_t area = int64_t{menu.right - menu.left} * (menu.bottom - menu.top);
    for (int32_t y = menu.top; y < menu.bottom; ++y) {
        for (int32_t x = menu.left; x < menu.right; ++x) {
            const uint16_t shown = Pixel565(window, x * scale, y * scale);
            changed += shown != Pixel565(before, x * scale, y * scale) ? 1 : 0;
            severalColours = severalColours || shown != Pixel565(window, menu.left * scale, menu.top * scale);
        }
    }
    if (changed * 10 < area * 9 || !severalColours) {
        return Fail("the menu's rectangle shows no menu (" + std::to_string(changed) + " of " +
                    std::to_string(area) + " pixels changed)");
    }
    std::printf("window picture: %dx%d holds the desktop at scale %d, the hint line and the menu\n", width,
                height, scale);
    return 0;
}

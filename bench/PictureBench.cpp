// Writing a screenshot: an 800 x 600 picture of the recruit board, as `shot` takes one, turned
// into a PNG file. The floor copies the picture's 8-bit samples once.

#include "Measure.h"
#include "Register.h"

#include "platform/wndsys/PngFile.h"
#include "platform/wndsys/Surface.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

namespace bench {
namespace {

// The committed picture's pixels narrowed to the surface's 16 bits, as the screen holds them.
bool LoadShot(CSurface& surface) {
    PngImage image;
    const std::string path = std::string(TAVREL_TEST_DATA_DIR) + "/../docs/images/recruit-board.png";
    if (!ReadPng(path.c_str(), image) || image.width != surface.GetWidth() ||
        image.height != surface.GetHeight()) {
        return false;
    }
    WPixel* pixels = surface.GetPixels();
    for (size_t i = 0; i < image.rgba.size() / 4; ++i) {
        const uint8_t* rgba = &image.rgba[i * 4];
        pixels[i] = static_cast<WPixel>(((rgba[0] >> 3) << 11) | ((rgba[1] >> 2) << 5) | (rgba[2] >> 3));
    }
    return true;
}

void BM_WriteShot(benchmark::State& state) {
    CSurface surface(800, 600);
    if (!LoadShot(surface)) {
        state.SkipWithError("docs/images/recruit-board.png could not be read as an 800 x 600 picture");
        return;
    }
    // Runs side by side on one machine write files of their own.
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("tavrel-bench-shot-" + std::to_string(std::random_device{}()) + ".png"))
                                 .string();
    bool written = true;
    Measure(state, CopyFloorNs(size_t{800} * 600 * 3),
            [&] { written = WritePng(surface, path.c_str()) && written; });
    std::remove(path.c_str());
    if (!written) {
        state.SkipWithError("the picture could not be written");
    }
}

const bool kRegistered = [] {
    Register("Picture/WriteShot", BM_WriteShot);
    return true;
}();

} // namespace
} // namespace bench

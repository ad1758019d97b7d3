#pragma once

#include "platform/wndsys/PngFile.h"

#include <cstddef>
#include <cstdint>

// A pixel of a picture as the 16-bit screen holds it: a window's picture widens 5 and 6 bits to 8
// in its own way, so pictures of the window and of the desktop compare at the screen's depth.
inline uint16_t Pixel565(const PngImage& image, int32_t x, int32_t y) {
    const uint8_t* p =
        &image.rgba[(static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4];
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

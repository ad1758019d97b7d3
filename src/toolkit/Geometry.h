#pragma once

#include <cstdint>

// Points and rectangles as the platform and the toolkit use them. A rectangle holds its left and
// top edges and excludes its right and bottom ones.
struct WPoint {
    int32_t x;
    int32_t y;
};

struct WRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

// The toolkit's 16-bit colour, red, green and blue in 5-6-5 form.
using WPixel = uint16_t;

constexpr WPixel MakeWPixel(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<WPixel>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

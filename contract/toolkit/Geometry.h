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

// Coordinates are computed wide and brought back into the int32 range, so that no rectangle, move
// or centring overflows, however far out a description puts a window. Within the range the results
// are those of plain int32 arithmetic.
constexpr int32_t ClampToInt32(int64_t value) {
    return value < INT32_MIN ? INT32_MIN : (value > INT32_MAX ? INT32_MAX : static_cast<int32_t>(value));
}

// a + b, held at the int32 limits.
constexpr int32_t AddClamped(int64_t a, int64_t b) {
    return ClampToInt32(a + b);
}

// The rectangle with each edge held at the int32 limits.
constexpr WRect ClampedRect(int64_t left, int64_t top, int64_t right, int64_t bottom) {
    return WRect{ClampToInt32(left), ClampToInt32(top), ClampToInt32(right), ClampToInt32(bottom)};
}

// The rectangle moved by the offset, each edge held at the int32 limits.
constexpr WRect OffsetRectClamped(const WRect& rect, int64_t dx, int64_t dy) {
    return ClampedRect(rect.left + dx, rect.top + dy, rect.right + dx, rect.bottom + dy);
}

// The offset cut so that a span from low to high (low <= high) moved by it stays within the int32
// range: a move toward a limit stops where the span meets it, and the span keeps its length.
constexpr int32_t OffsetWithin(int32_t low, int32_t high, int64_t offset) {
    const int64_t least = int64_t{INT32_MIN} - low;
    const int64_t most = int64_t{INT32_MAX} - high;
    return ClampToInt32(offset < least ? least : (offset > most ? most : offset));
}

// A rectangle of the size with its top-left corner at left, top, moved back where it would pass
// the end of the int32 range so that it keeps its size; a size the range cannot hold is cut.
constexpr WRect RectOfSize(int64_t left, int64_t top, int64_t width, int64_t height) {
    const int64_t x = left + width > INT32_MAX ? INT32_MAX - width : left;
    const int64_t y = top + height > INT32_MAX ? INT32_MAX - height : top;
    return ClampedRect(x, y, x + width, y + height);
}

// Width and height wide: an int32 rectangle may span more than int32 holds.
constexpr int64_t RectWidth(const WRect& rect) {
    return int64_t{rect.right} - rect.left;
}

constexpr int64_t RectHeight(const WRect& rect) {
    return int64_t{rect.bottom} - rect.top;
}

// Where something of the inner length starts when centred in the length from start, rounded toward
// start as integer division does.
constexpr int32_t CenteredStart(int64_t start, int64_t length, int64_t inner) {
    return ClampToInt32(start + (length - inner) / 2);
}

// The toolkit's 16-bit colour, red, green and blue in 5-6-5 form.
using WPixel = uint16_t;

constexpr WPixel MakeWPixel(uint8_t red, uint8_t green, uint8_t blue) {
    return static_cast<WPixel>(((red >> 3) << 11) | ((green >> 2) << 5) | (blue >> 3));
}

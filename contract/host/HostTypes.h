#pragma once

#include "toolkit/WindowHandle.h"

#include <cstdint>

// A scene object id is 64 bits handled as two uint32 halves, low half first.
// Both halves all ones mean "no object".
constexpr uint32_t kNoObjectHalf = 0xFFFFFFFFu;

inline uint32_t ObjectIdLow(uint64_t id) {
    return static_cast<uint32_t>(id);
}
inline uint32_t ObjectIdHigh(uint64_t id) {
    return static_cast<uint32_t>(id >> 32);
}
inline uint64_t MakeObjectId(uint32_t low, uint32_t high) {
    return (static_cast<uint64_t>(high) << 32) | low;
}

// A cell position in the scene: x then y.
struct CellPos {
    int16_t x;
    int16_t y;
};

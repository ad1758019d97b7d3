#pragma once

#include <cstdint>
#include <cstring>

#if __cplusplus >= 202002L
#include <bit>
#endif

// Little-endian loads and stores at a byte address. Wire data is never cast onto a buffer.

// Member records are copied as they stand: the module runs on little-endian hosts only. A C++17
// compiler asks the target's own macro (Windows targets are all little-endian).
#if __cplusplus >= 202002L
static_assert(std::endian::native == std::endian::little, "the module runs on little-endian hosts");
#elif defined(__BYTE_ORDER__)
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "the module runs on little-endian hosts");
#elif !defined(_WIN32)
#error "the module runs on little-endian hosts; say how this compiler tells the byte order"
#endif

inline uint8_t LoadU8(const uint8_t* p) {
    return p[0];
}

inline uint16_t LoadU16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

inline uint32_t LoadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

inline int32_t LoadI32(const uint8_t* p) {
    return static_cast<int32_t>(LoadU32(p));
}

inline void StoreU8(uint8_t* p, uint8_t v) {
    p[0] = v;
}

inline void StoreU16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

inline void StoreU32(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
}

inline void StoreI32(uint8_t* p, int32_t v) {
    StoreU32(p, static_cast<uint32_t>(v));
}

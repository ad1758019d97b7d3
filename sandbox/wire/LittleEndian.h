#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace sandbox {

// The sandbox's one byte order for integers in bytes, whatever the machine's own: little-endian,
// by shifts, never by casting a buffer. `at` must hold sizeof(T) bytes.
template <class T> void StoreLittleEndian(uint8_t* at, T value) {
    static_assert(std::is_integral_v<T>);
    const auto bits = static_cast<std::make_unsigned_t<T>>(value);
    for (size_t i = 0; i < sizeof(T); ++i) {
        at[i] = static_cast<uint8_t>(bits >> (8 * i));
    }
}

template <class T> T LoadLittleEndian(const uint8_t* at) {
    static_assert(std::is_integral_v<T>);
    using Bits = std::make_unsigned_t<T>;
    Bits bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        bits = static_cast<Bits>(bits | static_cast<Bits>(static_cast<Bits>(at[i]) << (8 * i)));
    }
    return static_cast<T>(bits);
}

} // namespace sandbox

#pragma once

#include "toolkit/WndSysApi.h"

#include <cstdint>

namespace wndsys {

// What a byte sequence that is not a GBK character decodes to.
constexpr uint32_t kReplacementCharacter = 0xFFFD;

// Decodes the GBK character at p and moves p past it. p must not point at the terminating NUL. A
// byte that cannot start a character, or a lead byte without a valid trail byte, gives
// kReplacementCharacter and moves p by one byte, so that the next byte is read again on its own; a
// well-formed pair that GBK does not assign gives kReplacementCharacter for both bytes.
WNDSYS_API uint32_t DecodeGbk(const char*& p);

} // namespace wndsys

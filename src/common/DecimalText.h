#pragma once

#include <cstdint>

// The number at the start of a text as "%d" reads it: white space, an optional sign, then decimal
// digits up to the first other character; 0 when there are none (or for a null text). A number
// beyond 32 bits reads as the nearest end instead of overflowing.
int32_t ReadDecimal(const char* text);

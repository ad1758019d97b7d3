/*
 * Parses in one pass, adding digits into a 64-bit magnitude and applying the sign and the 32-bit
 * limits at the end.
 */
#include "common/DecimalText.h"

#include <limits>

namespace {

constexpr int64_t kMaxMagnitude = int64_t{std::numeric_limits<int32_t>::max()} + 1;

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

int32_t ReadDecimal(const char* text) {
    if (text == nullptr) {
        return 0;
    }
    while (IsSpace(*text)) {
        ++text;
    }
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+') {
        ++text;
    }
    int64_t magnitude = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        // Growth stops once 2^31 is reached, so however many digits follow, the 64-bit value can't
        // overflow.
        if (magnitude < kMaxMagnitude) {
            magnitude = magnitude * 10 + (*text - '0');
        }
    }
    // 2147483648 becomes 2147483647, while -2147483648 takes this branch too and is exact.
    if (magnitude >= kMaxMagnitude) {
        return negative ? std::numeric_limits<int32_t>::min() : std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

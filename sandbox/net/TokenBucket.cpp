/*
 * Keeps the budget as a fraction that grows whenever it is asked: at 5 per second, 0.1 s adds 0.5,
 * and Take needs a whole token.
 */
#include "sandbox/net/TokenBucket.h"

#include <algorithm>

namespace sandbox::net {

bool TokenBucket::Take(Clock::time_point now) {
    if (!Ready(now)) {
        return false;
    }
    m_dTokens -= 1;
    return true;
}

bool TokenBucket::Ready(Clock::time_point now) {
    Refill(now);
    return m_dTokens >= 1;
}

void TokenBucket::Refill(Clock::time_point now) {
    if (now <= m_Last) {
        return;
    }
    const double seconds = std::chrono::duration<double>(now - m_Last).count();
    m_dTokens = std::min(m_dBurst, m_dTokens + seconds * m_dPerSecond);
    m_Last = now;
}

} // namespace sandbox::net

#pragma once

#include <chrono>

namespace sandbox::net {

// A budget that refills with time: up to `burst` at once, `perSecond` on average. What a client
// may spend of the server's time (frames handled, shares of its character, lines of the log).
class TokenBucket {
public:
    using Clock = std::chrono::steady_clock;

    TokenBucket(double perSecond, double burst, Clock::time_point now)
        : m_dPerSecond(perSecond), m_dBurst(burst), m_dTokens(burst), m_Last(now) {}

    // Takes one when there is one.
    bool Take(Clock::time_point now);
    // There is one to take (and nothing is taken).
    bool Ready(Clock::time_point now);

private:
    void Refill(Clock::time_point now);

    double m_dPerSecond;
    double m_dBurst;
    double m_dTokens;
    Clock::time_point m_Last;
};

} // namespace sandbox::net

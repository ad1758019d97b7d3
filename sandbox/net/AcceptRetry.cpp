/*
 * Both methods share one failure count: Failed raises it and Accepted clears it, so only a run's
 * first failure and the success that ends it return text.
 */
#include "sandbox/net/AcceptRetry.h"

namespace sandbox::net {

std::optional<std::string> AcceptRetry::Failed(const std::string& why) {
    if (m_nFailures++ > 0) {
        return std::nullopt;
    }
    return "accept failed: " + why + "; trying again every " + std::to_string(kPause.count()) + " ms";
}

std::optional<std::string> AcceptRetry::Accepted() {
    if (m_nFailures == 0) {
        return std::nullopt;
    }
    const size_t failures = m_nFailures;
    m_nFailures = 0;
    return "accepting again after " + std::to_string(failures) + " failed accepts";
}

} // namespace sandbox::net

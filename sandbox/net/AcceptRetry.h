#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

namespace sandbox::net {

// What the server does when accepting a client fails (out of descriptors, most of all): it tries
// again after a pause, and writes one line for a run of failures and one when it accepts again,
// so that a server that cannot accept neither spins nor fills its log.
class AcceptRetry {
public:
    static constexpr std::chrono::milliseconds kPause{100};

    // The line to write for this failure, if any.
    std::optional<std::string> Failed(const std::string& why);
    // The line to write for an accept after failures, if any.
    std::optional<std::string> Accepted();

private:
    size_t m_nFailures = 0;
};

} // namespace sandbox::net

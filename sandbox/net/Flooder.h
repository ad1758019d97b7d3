#pragma once

#include "sandbox/net/Seat.h"

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace sandbox::net {

// A client that is no module, for casts that try the team server under a flood: seated on its
// character, it sends that character's record as fast as the connection takes it, another HP and
// some 15 KB each time, with a request behind each that the server ignores. It reads what it is
// sent, and agrees to every loot-rule proposal, so that it holds up no vote.
class Flooder {
public:
    Flooder(HostPort address, std::string gbkName);
    ~Flooder();
    Flooder(const Flooder&) = delete;
    Flooder& operator=(const Flooder&) = delete;

    // Connects, takes the seat, sends the request given (none when empty) and waits until the
    // server has handled it, then starts flooding; the reason when it cannot.
    std::optional<std::string> Start(const std::vector<uint8_t>& firstRequest = {});
    // Stops and closes the connection; the frames it sent.
    uint64_t Stop();

private:
    HostPort m_Address;
    std::string m_Name;
    std::thread m_Thread;
    std::atomic<bool> m_bStop{false};
    std::atomic<uint64_t> m_nSent{0};
};

} // namespace sandbox::net

#pragma once

#include <chrono>
#include <cstddef>

namespace sandbox::net {

// What one client may cost the team server, so that no client gets the others dropped or slowed.
struct HubLimits {
    // A connection that has not said Hello by then is closed.
    std::chrono::milliseconds helloWithin{10000};
    // Connections that wait for their seat; one more is refused at once.
    size_t maxWaiting = 64;
    // Frames of one connection that are handled; past them its reads wait until there is budget.
    double framesPerSecond = 2000;
    double frameBurst = 2000;
    // Shares of a client's own character with the others: the changes in between are coalesced,
    // the latest state wins.
    double sharesPerSecond = 10;
    double shareBurst = 10;
    // Lines of the log that a client's frames make the server write; the rest are counted and
    // summed up in a line of their own.
    double linesPerSecond = 5;
    double lineBurst = 50;
    std::chrono::milliseconds summaryEvery{1000};
};

} // namespace sandbox::net

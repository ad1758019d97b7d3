#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sandbox {

// A message the team server sent this client: a team message's body or a host action, with the
// server's words for it ("recv TeamInfo team=501 ...").
struct RemoteDelivery {
    bool bTeamMessage = true;
    std::vector<uint8_t> body; // the team message's body, or the action's data
    uint16_t nCode = 0;
    int32_t nChannel = 0;
    std::string line;
};

// The team server over the network, as a connected run sees it: the module's messages go to it,
// and what it sent comes back when the run syncs with it. The world's characters are kept in
// step by the link itself.
class IRemoteTeam {
public:
    // The own player's role id, the character the server seated this client on.
    virtual int32_t OwnRole() const = 0;
    // A whole message the module handed to the network output.
    virtual void Send(std::span<const uint8_t> message) = 0;
    // The own player goes to the recruit board: the server opens it.
    virtual void OpenBoard() = 0;
    // The own player changed: the others hear of it.
    virtual void OwnCharacterChanged() = 0;
    // Waits until the server has handled everything this client sent before, then hands over
    // what it sent meanwhile, oldest first, when `deliver` is given (without it the messages wait
    // for a later sync). Returns how many were handed over, and whether anything was sent since
    // the sync before; lines about the connection itself ("net lost ...") go to the trace.
    struct Synced {
        size_t delivered = 0;
        bool sentBefore = false;
    };
    virtual Synced Sync(const std::function<void(const RemoteDelivery&)>* deliver) = 0;

protected:
    ~IRemoteTeam() = default;
};

} // namespace sandbox

#pragma once

#include "sandbox/wire/Inbound.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace sandbox {

class World;

// One message the team server sends a player: a team message or the location answer, as typed
// fields, and the player it goes to. Its bytes are written when it is delivered, with the
// world's records as they are then.
class ServerMessage {
public:
    template <typename Fields>
    requires std::constructible_from<wire::Inbound, Fields> ServerMessage(Fields fields)
        : m_Fields(wire::Inbound(std::move(fields))) {}
    ServerMessage(wire::inbound::Location answer) : m_Fields(answer) {}

    // The role id of the player it goes to.
    ServerMessage& To(int32_t roleId) {
        m_nTo = roleId;
        return *this;
    }
    int32_t Recipient() const { return m_nTo; }

    // Null for the location answer.
    const wire::Inbound* TeamMessage() const { return std::get_if<wire::Inbound>(&m_Fields); }
    // The team message's body, or the location answer's data.
    std::vector<uint8_t> Bytes(World& world) const;
    // "recv TeamInfo team=601 ..." / "action 4185 channel=3 loc role=R id=L".
    std::string Line() const;

private:
    std::variant<wire::Inbound, wire::inbound::Location> m_Fields;
    int32_t m_nTo = 0;
};

} // namespace sandbox

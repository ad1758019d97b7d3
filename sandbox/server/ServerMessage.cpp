/*
 * Writes a server message as wire bytes or as a statement line, choosing by the kind of fields it
 * holds.
 */
#include "sandbox/server/ServerMessage.h"

#include "sandbox/server/WorldRecords.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Schema.h"
#include <utility>

namespace sandbox {

std::vector<uint8_t> ServerMessage::Bytes(World& world) const {
    if (const wire::Inbound* message = TeamMessage()) {
        return wire::Write(*message, WorldRecords(world));
    }
    // The variant holds a Location here, since TeamMessage() gave null.
    return wire::Write(std::get<wire::inbound::Location>(m_Fields));
}

std::string ServerMessage::Line() const {
    return std::visit([](const auto& fields) { return wire::StatementLine(fields); }, m_Fields);
}

} // namespace sandbox

#pragma once

#include "sandbox/wire/Inbound.h"

namespace sandbox {

class World;

// The member records of the world's characters, as a message that names them is written.
class WorldRecords final : public wire::IMemberRecords {
public:
    explicit WorldRecords(World& world) : m_World(world) {}

    wire::MemberFields Record(int32_t role) const override;

private:
    World& m_World;
};

} // namespace sandbox

/*
 * Copies a character's record from the world into the wire form, giving the name its own string
 * because FixedField only views the local record.
 */
#include "sandbox/server/WorldRecords.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/world/World.h"

namespace sandbox {

wire::MemberFields WorldRecords::Record(int32_t role) const {
    const TeamMemberInfo record = m_World.MemberRecord(role);
    return {record.nRoleId,
            record.nObjIdLow,
            record.nObjIdHigh,
            record.nHeadKey,
            std::string(FixedField(record.szName, sizeof(record.szName))),
            record.bOnline};
}

} // namespace sandbox

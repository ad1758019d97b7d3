/*
 * Answers for the local player, the team and its leader, with null or 0 where there is none.
 */
#include "team/TeamContext.h"

#include "core/HostCalls.h"
#include "team/CTeamRoster.h"

ICharacter* TeamContext::LocalPlayer() const {
    return m_bOpen ? ::LocalPlayer() : nullptr;
}

bool TeamContext::InTeam() const {
    return m_Roster.Count() > 0;
}

int32_t TeamContext::LeaderId() const {
    return InTeam() ? m_Roster.GetLeaderId() : 0;
}

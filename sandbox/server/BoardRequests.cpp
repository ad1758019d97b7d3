// The queries (team state, whereabouts), the members' changes and the recruit board.
#include "sandbox/server/TeamServer.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/world/World.h"

namespace sandbox {

namespace in = wire::inbound;

namespace {

std::vector<wire::ConditionFields> Conditions(const std::vector<BoardCondition>& conditions) {
    std::vector<wire::ConditionFields> fields;
    for (const BoardCondition& c : conditions) {
        fields.push_back({c.nProf, c.nMinLevel, c.nMaxLevel});
    }
    return fields;
}

} // namespace

void TeamServer::OnTeamStateQuery(const RequestBody& body) {
    const int32_t role = body.I32("role");
    // The state is 3 for a character in a team and 2 for one without.
    const uint8_t state = m_Teams.TeamOf(role) != nullptr ? 3 : 2;
    Reply(in::TeamStateAnswer{.role = role, .state = state});
}

void TeamServer::OnLocationQuery(const wire::Reader& message) {
    using Q = wire::LocationQuery;
    // The ids are 4 bytes apart and end at the first zero, so anything after a zero slot is
    // ignored. Each online character gets a reply of its own; the others get none.
    for (size_t slot = 0; slot < Q::kIdSlots; ++slot) {
        const int32_t role = message.I32(Q::kIds + 4 * slot);
        if (role == 0) {
            break;
        }
        // Only a character the server knows and that is online has a place to tell.
        const SandboxCharacter* c = m_World.Find(role);
        if (c != nullptr && c->m_bOnline != 0) {
            Reply(wire::inbound::Location{.role = role, .location = c->m_nLocationId});
        }
    }
}

void TeamServer::OnCharacterChanged(int32_t roleId, bool objectChanged, bool onlineChanged) {
    // While m_bOn is false the team counts as null, so nothing is sent, just as for a character
    // without a team or unknown to the world.
    const ServerTeam* team = m_bOn ? m_Teams.TeamOf(roleId) : nullptr;
    const SandboxCharacter* c = m_World.Find(roleId);
    if (team == nullptr || c == nullptr) {
        return;
    }
    if (objectChanged) {
        ToMembers(*team,
                  in::MemberObjectId{
                      .team = team->nId, .role = roleId, .objLow = c->m_nObjLow, .objHigh = c->m_nObjHigh},
                  0);
    }
    if (onlineChanged) {
        ToMembers(*team, in::MemberUpdate{.role = roleId}, 0);
    }
}

void TeamServer::OnRecruitPublish(const RequestBody& body) {
    const ServerTeam* own = Own();
    if (own == nullptr || own->nLeader != PlayerId()) {
        Ignore("RecruitPublish", "the player leads no team");
        return;
    }
    BoardEntry entry{own->nId, body.Name("name"), body.Conditions("conds")};
    // The answer copies the name and conditions, so it has to be built before the entry is moved
    // into the board.
    in::RecruitOwnEntry answer{.name = entry.strName, .conditions = Conditions(entry.conditions)};
    m_Board.Publish(std::move(entry));
    Reply(std::move(answer));
}

// An entry whose team no longer exists is still listed, with 0 members, so a page keeps the length
// the board gives it.
std::vector<in::BoardTeam> TeamServer::PageTeams(int32_t page) {
    std::vector<in::BoardTeam> teams;
    for (const BoardEntry& entry : m_Board.Page(page)) {
        const ServerTeam* team = m_Teams.Find(entry.nTeamId);
        teams.push_back({.team = entry.nTeamId,
                         .name = entry.strName,
                         .members = team != nullptr ? static_cast<int32_t>(team->members.size()) : 0,
                         .conditions = Conditions(entry.conditions)});
    }
    return teams;
}

void TeamServer::OpenBoard() {
    const SandboxCharacter* player = m_World.Player();
    // Without a player the message is addressed to role 0.
    OpenBoard(player != nullptr ? player->m_nRoleId : 0);
}

void TeamServer::OpenBoard(int32_t role) {
    // For an empty board this sends 0 pages and no teams, because page 1 is then already beyond
    // the last one.
    Deliver(role, in::RecruitFirstPage{.pages = m_Board.PageCount(), .teams = PageTeams(1)});
}

void TeamServer::OnRecruitPageRequest(const RequestBody& body) {
    const int32_t page = body.I32("page");
    // Eleven entries at 5 a page allow pages 1 to 3. On an empty board even page 1 is ignored,
    // although OpenBoard still answers there.
    if (page < 1 || page > m_Board.PageCount()) {
        Ignore("RecruitPageRequest",
               "page " + std::to_string(page) + " of " + std::to_string(m_Board.PageCount()));
        return;
    }
    Reply(in::RecruitPage{.page = page, .teams = PageTeams(page)});
}

void TeamServer::OnRecruitWithdraw(const RequestBody& body) {
    const int32_t teamId = body.I32("team");
    if (OwnTeamFor("RecruitWithdraw", teamId, true) == nullptr) {
        return;
    }
    // The entry is removed by this call, so the reply goes out only after it has succeeded.
    if (!m_Board.Withdraw(teamId)) {
        Ignore("RecruitWithdraw", "team " + std::to_string(teamId) + " has no entry");
        return;
    }
    Reply(in::RecruitWithdraw{.team = teamId});
}

void TeamServer::OnRecruitApply(const RequestBody& body) {
    const int32_t teamId = body.I32("team");
    ServerTeam* team = m_Teams.Find(teamId);
    // Membership is tested before the team's existence: a player in a team who applies to a
    // missing one is refused with "already", not "unknown". The team pointer may still be null
    // here and is used only after the next test.
    if (Own() != nullptr) {
        Refuse("apply", "team=" + std::to_string(teamId), Refusal{"already", "您已经加入队伍"});
        return;
    }
    if (team == nullptr) {
        Refuse("apply", "team=" + std::to_string(teamId), Refusal{"unknown", "这个队伍已经不存在了!"});
        return;
    }
    AskLeader(*team, true);
}

} // namespace sandbox

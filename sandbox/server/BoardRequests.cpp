// The queries (team state, whereabouts), the members' changes and the recruit board.
#include "sandbox/server/TeamServer.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/world/World.h"

namespace sandbox {

namespace {

std::string ConditionText(const BoardCondition& c) {
    return std::to_string(c.nProf) + ":" + std::to_string(c.nMinLevel) + "-" + std::to_string(c.nMaxLevel);
}

} // namespace

void TeamServer::OnTeamStateQuery(const RequestBody& body) {
    const int32_t role = body.I32("role");
    const int32_t state = m_Teams.TeamOf(role) != nullptr ? 3 : 2;
    Reply(std::move(ServerMessage::Team("TeamStateAnswer").Add("role", role).Add("state", state)));
}

void TeamServer::OnLocationQuery(const wire::Reader& message) {
    using Q = wire::LocationQuery;
    for (size_t slot = 0; slot < Q::kIdSlots; ++slot) {
        const int32_t role = message.I32(Q::kIds + 4 * slot);
        if (role == 0) {
            break;
        }
        // Only a character the server knows and that is online has a place to tell.
        const SandboxCharacter* c = m_World.Find(role);
        if (c != nullptr && c->m_bOnline != 0) {
            Reply(ServerMessage::Location(role, c->m_nLocationId));
        }
    }
}

void TeamServer::OnCharacterChanged(int32_t roleId, bool objectChanged, bool onlineChanged) {
    const ServerTeam* team = m_bOn ? m_Teams.TeamOf(roleId) : nullptr;
    const SandboxCharacter* c = m_World.Find(roleId);
    if (team == nullptr || c == nullptr) {
        return;
    }
    if (objectChanged) {
        ToMembers(*team,
                  std::move(ServerMessage::Team("MemberObjectId")
                                .Add("team", team->nId)
                                .Add("role", roleId)
                                .Add("obj", FormatObjectId(c->m_nObjLow, c->m_nObjHigh))),
                  0);
    }
    if (onlineChanged) {
        ToMembers(*team, std::move(ServerMessage::Team("MemberUpdate").Add("role", roleId)), 0);
    }
}

void TeamServer::OnRecruitPublish(const RequestBody& body) {
    const ServerTeam* own = Own();
    if (own == nullptr || own->nLeader != PlayerId()) {
        Ignore("RecruitPublish", "the player leads no team");
        return;
    }
    BoardEntry entry{own->nId, body.Name("name"), body.Conditions("conds")};
    ServerMessage answer = ServerMessage::Team("RecruitOwnEntry");
    answer.AddGbkText("name", entry.strName);
    for (const BoardCondition& c : entry.conditions) {
        answer.Add("cond", ConditionText(c));
    }
    m_Board.Publish(std::move(entry));
    Reply(std::move(answer));
}

ServerMessage TeamServer::PageMessage(const char* name, const char* pageKey, int32_t pageValue,
                                      int32_t page) {
    ServerMessage message = ServerMessage::Team(name);
    message.Add(pageKey, pageValue);
    for (const BoardEntry& entry : m_Board.Page(page)) {
        const ServerTeam* team = m_Teams.Find(entry.nTeamId);
        std::string record = std::to_string(entry.nTeamId) + "," + GbkToUtf8(entry.strName).value_or("?") +
                             "," + std::to_string(team != nullptr ? team->members.size() : 0);
        for (const BoardCondition& c : entry.conditions) {
            record += "," + ConditionText(c);
        }
        message.Add("team", record);
    }
    return message;
}

void TeamServer::OpenBoard() {
    const SandboxCharacter* player = m_World.Player();
    OpenBoard(player != nullptr ? player->m_nRoleId : 0);
}

void TeamServer::OpenBoard(int32_t role) {
    Deliver(role, PageMessage("RecruitFirstPage", "pages", m_Board.PageCount(), 1));
}

void TeamServer::OnRecruitPageRequest(const RequestBody& body) {
    const int32_t page = body.I32("page");
    if (page < 1 || page > m_Board.PageCount()) {
        Ignore("RecruitPageRequest",
               "page " + std::to_string(page) + " of " + std::to_string(m_Board.PageCount()));
        return;
    }
    Reply(PageMessage("RecruitPage", "page", page, page));
}

void TeamServer::OnRecruitWithdraw(const RequestBody& body) {
    const int32_t teamId = body.I32("team");
    if (OwnTeamFor("RecruitWithdraw", teamId, true) == nullptr) {
        return;
    }
    if (!m_Board.Withdraw(teamId)) {
        Ignore("RecruitWithdraw", "team " + std::to_string(teamId) + " has no entry");
        return;
    }
    Reply(std::move(ServerMessage::Team("RecruitWithdraw").Add("team", teamId)));
}

void TeamServer::OnRecruitApply(const RequestBody& body) {
    const int32_t teamId = body.I32("team");
    ServerTeam* team = m_Teams.Find(teamId);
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

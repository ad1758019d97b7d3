#include "sandbox/server/TeamServer.h"

#include "sandbox/host/Gbk.h"
#include "sandbox/host/Trace.h"
#include "sandbox/host/World.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sandbox {

namespace {

constexpr uint16_t kTeamMessageType = 9;
// The location query: the words 5, 5 and 4185, then 256 bytes of role ids.
constexpr size_t kLocationQuerySize = 262;
constexpr uint16_t kLocationAction = 4185;
constexpr size_t kMemberRecordSize = 52;

} // namespace

const TeamServer::Request TeamServer::kRequests[] = {
    {0, "Invite", 45, &TeamServer::OnInvite},
    {1, "InviteAnswer", 106, &TeamServer::OnInviteAnswer},
    {2, "Apply", 45, &TeamServer::OnApply},
    {3, "ApplyAnswer", 58, &TeamServer::OnApplyAnswer},
    {4, "Kick", 13, &TeamServer::OnKick},
    {6, "Leave", 9, &TeamServer::OnLeave},
    {8, "LootRuleProposal", 10, &TeamServer::OnLootRuleProposal},
    {9, "LootRuleVote", 11, &TeamServer::OnLootRuleVote},
    {11, "ChangeLeader", 13, &TeamServer::OnChangeLeader},
    {15, "TeamStateQuery", 9, &TeamServer::OnTeamStateQuery},
    {24, "InviteByName", 73, &TeamServer::OnInviteByName},
    {25, "RecruitPublish", 0, &TeamServer::OnRecruitPublish},
    {29, "RecruitPageRequest", 21, &TeamServer::OnRecruitPageRequest},
    {31, "RecruitWithdraw", 17, &TeamServer::OnRecruitWithdraw},
    {32, "RecruitApply", 53, &TeamServer::OnRecruitApply},
    {33, "ApplyDetailAnswer", 66, &TeamServer::OnApplyAnswer},
};

TeamServer::TeamServer(World& world, Trace& trace) : m_World(world), m_Trace(trace), m_Answers(trace) {}

void TeamServer::OnSent(std::span<const uint8_t> message) {
    if (!m_bOn) {
        return;
    }
    const RequestBody whole(message);
    if (message.size() == kLocationQuerySize && whole.U16(0) == 5 && whole.U16(2) == 5 &&
        whole.U16(4) == kLocationAction) {
        OnLocationQuery(whole);
        return;
    }
    if (message.size() < 3 || whole.U16(0) != kTeamMessageType) {
        Ignore("?", "not a team request");
        return;
    }
    const RequestBody body(message.subspan(2));
    const uint8_t subType = body.U8(0);
    const auto* request = std::find_if(std::begin(kRequests), std::end(kRequests),
                                       [&](const Request& r) { return r.nSubType == subType; });
    if (request == std::end(kRequests)) {
        Ignore("?", "sub-type " + std::to_string(subType));
        return;
    }
    if (request->nLength != 0 && body.Size() != request->nLength) {
        Ignore(request->pszName, "length " + std::to_string(body.Size()));
        return;
    }
    if (m_World.Player() == nullptr) {
        Ignore(request->pszName, "no player");
        return;
    }
    (this->*request->handle)(body);
}

void TeamServer::Observe(std::span<const uint8_t> body) {
    if (!m_bOn) {
        return;
    }
    const RequestBody m(body);
    ServerTeam* own = m_World.Player() != nullptr ? Own() : nullptr;
    switch (body.empty() ? 0xFF : m.U8(0)) {
    case 5: // Kicked
    case 7: // Left
        if (own != nullptr && body.size() == 9) {
            const int32_t teamId = own->nId;
            Removed(teamId, m_Teams.Remove(teamId, m.I32(5)));
        }
        break;
    case 8: // LootRuleProposal
        if (own != nullptr && body.size() == 10) {
            m_Proposal = Proposal{own->nId, own->nLeader, m.U8(5)};
        }
        break;
    case 10: // LootRuleResult
        if (own != nullptr && body.size() == 7) {
            if (m.U8(6) != 0 && m.U8(5) <= 2) {
                own->nRule = m.U8(5);
            }
            m_Proposal.reset();
        }
        break;
    case 12: // LeaderChanged
        if (own != nullptr && body.size() == 9 && own->Has(m.I32(5))) {
            own->nLeader = m.I32(5);
        }
        break;
    case 13: { // TeamInfo
        const size_t count = m.U8(11);
        if (count < 2 || body.size() != 12 + kMemberRecordSize * count) {
            break;
        }
        std::vector<int32_t> members;
        for (size_t i = 0; i < count && members.size() < TeamDirectory::kMaxMembers; ++i) {
            const int32_t role = m.I32(12 + kMemberRecordSize * i);
            if (std::find(members.begin(), members.end(), role) == members.end()) {
                members.push_back(role);
            }
        }
        m_Teams.Put(m.I32(1), m.I32(7), std::move(members), m.U8(6));
        break;
    }
    case 14: // MemberJoined
        if (own != nullptr && body.size() == 57) {
            const int32_t role = m.I32(5);
            if (ServerTeam* other = m_Teams.TeamOf(role); other != nullptr && other != own) {
                Removed(other->nId, m_Teams.Remove(other->nId, role));
            }
            if (ServerTeam* team = Own()) {
                m_Teams.Join(*team, role);
            }
        }
        break;
    case 19: // TeamDisbanded
        if (own != nullptr && body.size() == 5) {
            Forget(own->nId);
        }
        break;
    default:
        break;
    }
}

std::optional<std::string> TeamServer::KeepTeam(int32_t teamId, int32_t leader,
                                                const std::vector<int32_t>& members, uint8_t rule) {
    if (members.size() < 2 || members.size() > TeamDirectory::kMaxMembers) {
        return "a team has two to five members";
    }
    if (std::set<int32_t>(members.begin(), members.end()).size() != members.size()) {
        return "a member is listed twice";
    }
    if (std::find(members.begin(), members.end(), leader) == members.end()) {
        return "the leader " + std::to_string(leader) + " is not among the members";
    }
    for (int32_t member : members) {
        const SandboxCharacter* c = m_World.Find(member);
        if (c == nullptr) {
            return "no character with role " + std::to_string(member) + " in the world";
        }
        if (c == m_World.Player()) {
            return "the player's team comes from the module's requests and from recv, not from team";
        }
        if (const ServerTeam* other = m_Teams.TeamOf(member); other != nullptr && other->nId != teamId) {
            return "role " + std::to_string(member) + " is in team " + std::to_string(other->nId);
        }
    }
    m_Teams.Put(teamId, leader, members, rule);
    return std::nullopt;
}

std::optional<std::string> TeamServer::KeepRecruitEntry(BoardEntry entry) {
    if (m_Teams.Find(entry.nTeamId) == nullptr) {
        return "no team " + std::to_string(entry.nTeamId) + " is kept";
    }
    m_Board.Publish(std::move(entry));
    return std::nullopt;
}

ServerTeam* TeamServer::Own() {
    return m_Teams.TeamOf(PlayerId());
}

int32_t TeamServer::PlayerId() const {
    const SandboxCharacter* player = m_World.Player();
    return player != nullptr ? player->m_nRoleId : 0;
}

ServerTeam* TeamServer::OwnTeamFor(const char* request, int32_t teamId, bool leaderOnly) {
    ServerTeam* own = Own();
    if (own == nullptr || own->nId != teamId) {
        Ignore(request, "the player is not in team " + std::to_string(teamId));
        return nullptr;
    }
    if (leaderOnly && own->nLeader != PlayerId()) {
        Ignore(request, "the player does not lead team " + std::to_string(teamId));
        return nullptr;
    }
    return own;
}

std::string TeamServer::Shown(int32_t roleId) {
    const SandboxCharacter* c = m_World.Find(roleId);
    return std::to_string(roleId) + " " + QuoteGbk(c != nullptr ? c->m_strName : "?");
}

void TeamServer::Note(std::string line) {
    m_Trace.Add("server " + line);
}

void TeamServer::Ignore(std::string_view request, const std::string& why) {
    Note("ignore " + std::string(request) + " \"" + why + "\"");
}

void TeamServer::Tell(std::string utf8) {
    m_Answers.Push(std::move(ServerMessage::Team("ServerText").AddText("text", std::move(utf8))));
}

void TeamServer::Refuse(const std::string& kind, const std::string& shown, const Refusal& refusal) {
    Note(kind + " " + shown + " " + refusal.pszWord);
    Tell(refusal.strText);
}

void TeamServer::SendTeamInfo(const ServerTeam& team) {
    std::string members;
    for (int32_t member : team.members) {
        members += (members.empty() ? "" : ",") + std::to_string(member);
    }
    m_Answers.Push(std::move(ServerMessage::Team("TeamInfo")
                                 .Add("team", team.nId)
                                 .Add("reason", 4)
                                 .Add("rule", team.nRule)
                                 .Add("leader", team.nLeader)
                                 .Add("members", members)));
}

void TeamServer::Forget(int32_t teamId) {
    m_Teams.Dissolve(teamId);
    m_Board.Withdraw(teamId);
    if (m_Proposal && m_Proposal->nTeamId == teamId) {
        m_Proposal.reset();
    }
}

void TeamServer::Removed(int32_t teamId, const TeamDirectory::Removal& removal) {
    if (removal.bDissolved) {
        Forget(teamId);
    }
}

} // namespace sandbox

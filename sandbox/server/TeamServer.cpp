/*
 * Takes the player's team requests and answers them as a team server would. OnSentFrom checks a
 * message step by step and hands it to the handler kRequests lists for its sub-type; handlers
 * change m_Teams and queue messages through Deliver, and ignored requests leave a trace line.
 * Observe works the other way, bringing the records into line with a team message without
 * replying. Both set m_nRequester before the player's own team is looked up. Advance moves the
 * clock that ends overdue votes and proposals.
 */
#include "sandbox/server/TeamServer.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <algorithm>
#include <set>
#include <utility>

namespace sandbox {

namespace in = wire::inbound;

// The two answers to an application share OnApplyAnswer, which reads fields by name and takes the
// request's name for the trace from the layout. To be handled, a sub-type needs both an entry here
// and an outgoing layout in the schema.
const TeamServer::Request TeamServer::kRequests[] = {
    {wire::kInvite, &TeamServer::OnInvite},
    {wire::kInviteAnswer, &TeamServer::OnInviteAnswer},
    {wire::kApply, &TeamServer::OnApply},
    {wire::kApplyAnswer, &TeamServer::OnApplyAnswer},
    {wire::kKick, &TeamServer::OnKick},
    {wire::kLeave, &TeamServer::OnLeave},
    {wire::kLootRuleProposal, &TeamServer::OnLootRuleProposal},
    {wire::kLootRuleVote, &TeamServer::OnLootRuleVote},
    {wire::kChangeLeader, &TeamServer::OnChangeLeader},
    {wire::kTeamStateQuery, &TeamServer::OnTeamStateQuery},
    {wire::kInviteByName, &TeamServer::OnInviteByName},
    {wire::kRecruitPublish, &TeamServer::OnRecruitPublish},
    {wire::kRecruitPageRequest, &TeamServer::OnRecruitPageRequest},
    {wire::kRecruitWithdraw, &TeamServer::OnRecruitWithdraw},
    {wire::kRecruitApply, &TeamServer::OnRecruitApply},
    {wire::kApplyDetailAnswer, &TeamServer::OnApplyAnswer},
};

TeamServer::TeamServer(World& world, Trace& trace) : m_World(world), m_Trace(trace), m_Answers(trace) {}

void TeamServer::OnSent(std::span<const uint8_t> message) {
    const SandboxCharacter* player = m_World.Player();
    OnSentFrom(player != nullptr ? player->m_nRoleId : 0, message);
}

void TeamServer::OnSentFrom(int32_t role, std::span<const uint8_t> message) {
    if (!m_bOn) {
        return;
    }
    m_nRequester = role;
    const wire::Reader whole(message);
    if (wire::IsLocationQuery(message)) {
        OnLocationQuery(whole);
        return;
    }
    // Three bytes are the least: two of message type and the sub-type, which is read from bytes[0]
    // below.
    if (message.size() < 3 || whole.U16(0) != wire::kTeamMessageType) {
        Ignore("?", "not a team request");
        return;
    }
    const std::span<const uint8_t> bytes = message.subspan(2);
    const uint8_t subType = bytes[0];
    const wire::Message* layout = wire::Find(wire::Dir::Out, subType);
    const auto* request = std::find_if(std::begin(kRequests), std::end(kRequests),
                                       [&](const Request& r) { return r.subType == subType; });
    if (layout == nullptr || request == std::end(kRequests)) {
        Ignore("?", "sub-type " + std::to_string(subType));
        return;
    }
    const bool fits = wire::Fits(*layout, bytes);
    // A wrong length on a fixed-size request is reported even when there is no player.
    if (!fits && layout->length.rule == wire::LengthRule::Exact) {
        Ignore(layout->name, "length " + std::to_string(bytes.size()));
        return;
    }
    if (m_nRequester == 0) {
        Ignore(layout->name, "no player");
        return;
    }
    // A length counted from the request's own fields is looked at once there is a player to ask.
    if (!fits) {
        Ignore(layout->name, "length " + std::to_string(bytes.size()));
        return;
    }
    const RequestBody body(bytes, *layout);
    // Comes after the length check, so the body is known to fit its layout. The byte number in the
    // trace counts from the sub-type, not from the message type.
    if (const std::optional<size_t> dirty = body.FirstDirtyByte()) {
        Ignore(layout->name, "byte " + std::to_string(*dirty) + " is not 0");
        return;
    }
    (this->*request->handle)(body);
}

void TeamServer::Observe(std::span<const uint8_t> body) {
    if (!m_bOn) {
        return;
    }
    const wire::Message* layout = body.empty() ? nullptr : wire::Find(wire::Dir::In, body[0]);
    if (layout == nullptr || !wire::Fits(*layout, body)) {
        return;
    }
    const RequestBody m(body, *layout);
    const SandboxCharacter* player = m_World.Player();
    m_nRequester = player != nullptr ? player->m_nRoleId : 0;
    ServerTeam* own = player != nullptr ? Own() : nullptr;
    // TeamInfo alone can give the player a team; past this line own is not null in the other
    // cases.
    if (own == nullptr && layout->subType != wire::kTeamInfo) {
        return;
    }
    switch (layout->subType) {
    case wire::kKicked:
    case wire::kLeft: {
        // Kept apart from own, which Remove invalidates when the team dissolves.
        const int32_t teamId = own->nId;
        Removed(teamId, m_Teams.Remove(teamId, m.I32("role")));
        break;
    }
    case wire::kLootRuleProposal:
        // Stored for OnLootRuleVote and given a deadline, so that Advance can fail it if the
        // player does not answer. The leader is taken as the proposer.
        m_Proposal = Proposal{own->nId, own->nLeader, m.U8("rule"), m_nNowMs + m_nVoteMs};
        break;
    case wire::kLootRuleResult:
        if (m.U8("ok") != 0 && m.U8("rule") <= 2) {
            own->nRule = m.U8("rule");
        }
        m_Proposal.reset();
        break;
    case wire::kLeaderChanged:
        if (own->Has(m.I32("role"))) {
            own->nLeader = m.I32("role");
        }
        break;
    case wire::kTeamInfo: {
        const size_t count = static_cast<size_t>(m.Count());
        std::vector<int32_t> members;
        // Repeats are dropped and five members are the limit: a list of 7, 9, 7 becomes 7, 9.
        for (size_t i = 0; i < count && members.size() < TeamDirectory::kMaxMembers; ++i) {
            const int32_t role = m.MemberRole("members", i);
            if (std::find(members.begin(), members.end(), role) == members.end()) {
                members.push_back(role);
            }
        }
        m_Teams.Put(m.I32("team"), m.I32("leader"), std::move(members), m.U8("rule"));
        break;
    }
    case wire::kMemberJoined: {
        const int32_t role = m.MemberRole("member");
        // A character is in one team at most, so it leaves the other one before it joins here, and
        // that team is forgotten if this dissolves it.
        if (ServerTeam* other = m_Teams.TeamOf(role); other != nullptr && other != own) {
            Removed(other->nId, m_Teams.Remove(other->nId, role));
        }
        if (ServerTeam* team = Own()) {
            m_Teams.Join(*team, role);
        }
        break;
    }
    case wire::kTeamDisbanded:
        Forget(own->nId);
        break;
    default:
        break;
    }
}

// Gives the reason for turning the team down, or nothing once it is kept. Put comes after all the
// checks, so a team turned down changes nothing. Members may already be in the team with this id,
// which Put replaces.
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

// An entry needs a kept team; Forget withdraws it when that team goes.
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

// Queues a message only for a role that is heard: m_Seated decides if it is set, otherwise only
// the world's player is. Messages to others, and to role 0, are dropped without a trace. The
// message is taken by value so that each copy can be marked with its own recipient.
void TeamServer::Deliver(int32_t role, ServerMessage message) {
    const SandboxCharacter* player = m_World.Player();
    const bool heard = m_Seated ? m_Seated(role) : player != nullptr && player->m_nRoleId == role;
    if (heard && role != 0) {
        m_Answers.Push(std::move(message.To(role)));
    }
}

// An except of 0 leaves nobody out.
void TeamServer::ToMembers(const ServerTeam& team, const ServerMessage& message, int32_t except) {
    for (int32_t member : team.members) {
        if (member != except) {
            Deliver(member, message);
        }
    }
}

// Null means the request has already been traced as ignored, and the handler just returns. The id
// is compared so that a request about a former team does not act on the present one.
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
    // The server's own texts are written in GBK.
    Reply(in::ServerText{.text = Utf8ToGbk(utf8).value_or("?")});
}

void TeamServer::Refuse(const std::string& kind, const std::string& shown, const Refusal& refusal) {
    Note(kind + " " + shown + " " + refusal.pszWord);
    Tell(refusal.strText);
}

ServerMessage TeamServer::TeamInfo(const ServerTeam& team, uint8_t reason) {
    return in::TeamInfo{.team = team.nId,
                        .reason = reason,
                        .rule = team.nRule,
                        .leader = team.nLeader,
                        .members = team.members};
}

void TeamServer::SendTeamInfo(const ServerTeam& team) {
    ToMembers(team, TeamInfo(team, 4), 0);
}

// Drops what is filed under a team id, so a later team with that id does not inherit it. Dissolve
// finds nothing if Remove has already dissolved the team; the ballot goes without a result.
void TeamServer::Forget(int32_t teamId) {
    m_Teams.Dissolve(teamId);
    m_Board.Withdraw(teamId);
    if (m_Proposal && m_Proposal->nTeamId == teamId) {
        m_Proposal.reset();
    }
    EraseBallot(teamId);
    m_Applications.EraseAsked(teamId);
}

// Applies to votes opened later; a running ballot keeps the deadline it was given.
bool TeamServer::SetVoteTime(int32_t ms) {
    if (ms < 1 || ms > kMaxVoteMs) {
        return false;
    }
    m_nVoteMs = ms;
    return true;
}

// The earlier of the first ballot deadline and the proposal's: 7000 and 6000 give 6000. Nothing
// when neither is set.
std::optional<int64_t> TeamServer::NextDue() const {
    std::optional<int64_t> due;
    if (!m_Deadlines.empty()) {
        due = m_Deadlines.begin()->first;
    }
    if (m_Proposal && (!due || m_Proposal->nDeadline < *due)) {
        due = m_Proposal->nDeadline;
    }
    return due;
}

void TeamServer::Advance(int64_t nowMs) {
    // An earlier time is ignored, so the clock does not run backwards.
    m_nNowMs = std::max(m_nNowMs, nowMs);
    while (!m_Deadlines.empty() && m_Deadlines.begin()->first <= m_nNowMs) {
        const int32_t teamId = m_Deadlines.begin()->second;
        // Taken out here so that the loop moves on whatever ExpireBallot finds.
        m_Deadlines.erase(m_Deadlines.begin());
        ExpireBallot(teamId);
    }
    if (m_Proposal && m_Proposal->nDeadline <= m_nNowMs) {
        ExpireProposal();
    }
}

void TeamServer::Removed(int32_t teamId, const TeamDirectory::Removal& removal) {
    if (removal.bDissolved) {
        Forget(teamId);
    }
}

} // namespace sandbox

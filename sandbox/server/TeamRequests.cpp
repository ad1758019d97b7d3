// The team requests: invitations, applications and the answers to them, kick, leave, the loot
// rule and the leadership.
#include "sandbox/server/TeamServer.h"

#include "sandbox/text/Gbk.h"
#include "sandbox/world/World.h"

namespace sandbox {

namespace in = wire::inbound;

namespace {

const char* AnswerWord(Answer answer) {
    switch (answer) {
    case Answer::Accept:
        return "accept";
    case Answer::Refuse:
        return "refuse";
    case Answer::Ignore:
        break;
    }
    return "ignore";
}

std::string Utf8Name(const SandboxCharacter& c) {
    return GbkToUtf8(c.m_strName).value_or("?");
}

} // namespace

void TeamServer::OnInvite(const RequestBody& body) {
    const int32_t target = body.I32("target");
    SandboxCharacter* c = m_World.Find(target);
    Invite(c, Shown(target));
}

void TeamServer::OnInviteByName(const RequestBody& body) {
    const std::string name = body.Name("name");
    SandboxCharacter* c = m_World.FindByName(name);
    Invite(c, c != nullptr ? Shown(c->m_nRoleId) : "? " + QuoteGbk(name));
}

// Gives the first reason that applies, or nothing when the target may be invited. Having no team
// is no obstacle, since an accepted invitation forms one. The self check comes before
// WhyNotReachable, which would call the player unknown; that call also turns down null, so the
// target can be dereferenced after it.
std::optional<TeamServer::Refusal> TeamServer::WhyNotInvite(SandboxCharacter* target) {
    const ServerTeam* own = Own();
    if (own != nullptr && own->nLeader != PlayerId()) {
        return Refusal{"not-leader", "您不是队长"};
    }
    if (own != nullptr && own->Full()) {
        return Refusal{"full", "队伍人数已满!"};
    }
    if (target != nullptr && target->m_nRoleId == PlayerId()) {
        return Refusal{"self", "您不能跟自己组队"};
    }
    if (auto refusal = WhyNotReachable(target)) {
        return refusal;
    }
    return WhyNotNewMember(*target);
}

// The player's own team is looked at first: its members are in a team as well and would otherwise
// get the in-team answer.
std::optional<TeamServer::Refusal> TeamServer::WhyNotNewMember(const SandboxCharacter& c) {
    const ServerTeam* own = Own();
    if (own != nullptr && own->Has(c.m_nRoleId)) {
        return Refusal{"member", Utf8Name(c) + "已经是队伍成员了!"};
    }
    if (m_Teams.TeamOf(c.m_nRoleId) != nullptr) {
        return Refusal{"in-team", Utf8Name(c) + "已经有队伍了!"};
    }
    return std::nullopt;
}

// The player's own role counts as unknown here, which keeps a player from joining or admitting
// itself.
std::optional<TeamServer::Refusal> TeamServer::WhyNotReachable(const SandboxCharacter* c) const {
    if (c == nullptr || c->m_nRoleId == PlayerId()) {
        return Refusal{"unknown", "没有这个玩家!"};
    }
    if (c->m_bOnline == 0) {
        return Refusal{"offline", Utf8Name(*c) + "不在线!"};
    }
    return std::nullopt;
}

std::optional<TeamServer::Refusal> TeamServer::WhyNotJoin(const SandboxCharacter* c) {
    if (Own() != nullptr) {
        return Refusal{"already", "您已经加入队伍"};
    }
    return WhyNotReachable(c);
}

// Ends in one of three ways: a refusal to the player, a question to a seated target, or the answer
// held in the target's m_Answer, applied at once. Ignore leaves only the trace line.
void TeamServer::Invite(SandboxCharacter* target, const std::string& shown) {
    if (const auto refusal = WhyNotInvite(target)) {
        Refuse("invite", shown, *refusal);
        return;
    }
    if (Seated(target->m_nRoleId)) {
        // The invitee's own module asks its player; its InviteAnswer decides.
        Note("invite " + shown + " asked");
        m_Invitations.Insert(target->m_nRoleId, PlayerId());
        Deliver(target->m_nRoleId, in::Invite{.sender = in::Sender::Of(PlayerId())});
        return;
    }
    Note("invite " + shown + " answer=" + AnswerWord(target->m_Answer));
    if (target->m_Answer == Answer::Accept) {
        AddToOwnTeam(target->m_nRoleId);
    } else if (target->m_Answer == Answer::Refuse) {
        Reply(in::InviteAnswer{.name = target->m_strName});
    }
}

// Takes a character into the player's team, or forms a team of the two with the player as leader
// and rule 0. Callers must first rule out a full team and a character that is already in one.
void TeamServer::AddToOwnTeam(int32_t roleId) {
    if (ServerTeam* own = Own()) {
        // The old members hear of the newcomer before it is on the list; TeamInfo is built after
        // Join so that it names the newcomer too.
        ToMembers(*own, in::MemberJoined{.role = roleId}, roleId);
        m_Teams.Join(*own, roleId);
        Deliver(roleId, TeamInfo(*own, 4));
        return;
    }
    SendTeamInfo(m_Teams.Form(PlayerId(), {PlayerId(), roleId}, 0));
}

// The mirror of AddToOwnTeam, with the player as the newcomer. A null team means that leaderOfNew
// has none, so one is formed with it as leader and first member.
void TeamServer::PlayerJoins(ServerTeam* team, int32_t leaderOfNew) {
    if (team == nullptr) {
        SendTeamInfo(m_Teams.Form(leaderOfNew, {leaderOfNew, PlayerId()}, 0));
        return;
    }
    ToMembers(*team, in::MemberJoined{.role = PlayerId()}, PlayerId());
    m_Teams.Join(*team, PlayerId());
    Reply(TeamInfo(*team, 4));
}

// The conditions are checked again here, since teams, leads and online state may have changed
// between the question and the answer. With m_Seated set, even a refusal uses up the stored
// invitation, so a second answer to it is ignored.
void TeamServer::OnInviteAnswer(const RequestBody& body) {
    const int32_t inviter = body.I32("inviter");
    // A seated player answers only an invitation the server put to it.
    if (m_Seated && !m_Invitations.Erase(PlayerId(), inviter)) {
        Ignore("InviteAnswer", "no invitation from " + std::to_string(inviter));
        return;
    }
    if (body.U8("accept") == 0) {
        if (const SandboxCharacter* me = m_World.Find(PlayerId()); me != nullptr && Seated(inviter)) {
            Deliver(inviter, in::InviteAnswer{.name = me->m_strName});
        }
        return;
    }
    SandboxCharacter* c = m_World.Find(inviter);
    ServerTeam* team = m_Teams.TeamOf(inviter);
    std::optional<Refusal> refusal = WhyNotJoin(c);
    // The invitation counts only while its inviter leads a team, or has none: one who handed the
    // lead over or joined another team since can no longer take anyone in.
    if (!refusal && team != nullptr && team->nLeader != inviter) {
        refusal = Refusal{"not-leader", Utf8Name(*c) + "不是队长!"};
    }
    if (!refusal && team != nullptr && team->Full()) {
        refusal = Refusal{"full", "队伍人数已满!"};
    }
    if (refusal) {
        Refuse("join", Shown(inviter), *refusal);
        return;
    }
    Note("join " + Shown(inviter) + (team != nullptr ? " team=" + std::to_string(team->nId) : " team=new"));
    PlayerJoins(team, inviter);
}

// The target may be any member of the team applied to; AskLeader puts the question to that team's
// leader.
void TeamServer::OnApply(const RequestBody& body) {
    const int32_t target = body.I32("target");
    SandboxCharacter* c = m_World.Find(target);
    ServerTeam* team = m_Teams.TeamOf(target);
    std::optional<Refusal> refusal = WhyNotJoin(c);
    if (!refusal && team == nullptr) {
        refusal = Refusal{"no-team", Utf8Name(*c) + "没有队伍!"};
    }
    if (refusal) {
        Refuse("apply", Shown(target), *refusal);
        return;
    }
    AskLeader(*team, false);
}

// Puts the player's application to the team's leader. The recruit flag chooses which message a
// seated leader gets; only RecruitApply carries the applicant's profession and level and the team
// id.
void TeamServer::AskLeader(ServerTeam& team, bool recruit) {
    const int32_t teamId = team.nId;
    const std::string shown = Shown(team.nLeader) + " team=" + std::to_string(teamId);
    if (team.Full()) {
        Refuse("apply", shown, Refusal{"full", "队伍人数已满!"});
        return;
    }
    const SandboxCharacter* leader = m_World.Find(team.nLeader);
    const bool online = leader != nullptr && leader->m_bOnline != 0;
    if (online && Seated(team.nLeader)) {
        // The leader's own module asks its player; its ApplyAnswer decides.
        Note("apply " + shown + " asked");
        // Filed under the team rather than its leader, so whoever leads the team when the answer
        // comes can give it; OnApplyAnswer looks it up by its own team's id.
        m_Applications.Insert(teamId, PlayerId());
        if (!recruit) {
            Deliver(team.nLeader, in::Apply{.sender = in::Sender::Of(PlayerId())});
            return;
        }
        SandboxCharacter* me = m_World.Find(PlayerId());
        // The attribute holds one less than the level: 59 is sent as 60. The sum is made in 64
        // bits because adding one to the largest int32_t would overflow.
        const int32_t levelMinusOne = me != nullptr ? me->GetAttribute(kAttrLevelMinusOne) : 0;
        Deliver(team.nLeader, in::RecruitApply{.sender = in::Sender::Of(PlayerId()),
                                               .prof = me != nullptr ? me->GetAttribute(kAttrProfession) : 0,
                                               .level = static_cast<int32_t>(int64_t{levelMinusOne} + 1),
                                               .team = teamId});
        return;
    }
    // An offline leader never sees the application.
    const Answer answer = online ? leader->m_Answer : Answer::Ignore;
    Note("apply " + shown + " answer=" + AnswerWord(answer));
    if (answer == Answer::Ignore) {
        return;
    }
    Reply(in::ApplyAnswer{.team = teamId, .accept = answer == Answer::Accept ? uint8_t{1} : uint8_t{0}});
    if (answer == Answer::Accept) {
        PlayerJoins(&team, team.nLeader);
    }
}

// ApplyAnswer and ApplyDetailAnswer: the player leads, or forms, the team the applicant joins.
void TeamServer::OnApplyAnswer(const RequestBody& body) {
    const int32_t applicant = body.I32("applicant");
    const int32_t teamId = body.I32("team");
    // Null passes the next check: with m_Seated unset, a player without a team may admit an
    // applicant, and AddToOwnTeam then forms the team.
    const ServerTeam* own = Own();
    // Only the leader answers, for its own team; any other answer leaves the application waiting
    // for the leader's.
    if (own != nullptr && (own->nId != teamId || own->nLeader != PlayerId())) {
        Ignore(body.Layout().name, "the player does not lead team " + std::to_string(teamId));
        return;
    }
    // A seated leader answers only an application the server put to it.
    if (m_Seated && (own == nullptr || !m_Applications.Erase(own->nId, applicant))) {
        Ignore(body.Layout().name, "no application from " + std::to_string(applicant));
        return;
    }
    if (body.U8("accept") == 0) {
        Deliver(applicant, in::ApplyAnswer{.team = teamId, .accept = 0});
        return;
    }
    SandboxCharacter* c = m_World.Find(applicant);
    std::optional<Refusal> refusal = WhyNotReachable(c);
    if (!refusal) {
        refusal = WhyNotNewMember(*c);
    }
    if (!refusal && own != nullptr && own->Full()) {
        refusal = Refusal{"full", "队伍人数已满!"};
    }
    if (refusal) {
        Refuse("admit", Shown(applicant), *refusal);
        return;
    }
    Note("admit " + Shown(applicant));
    // A team still to be formed has no id to put in an ApplyAnswer; its applicant learns of it
    // from TeamInfo.
    if (own != nullptr) {
        Deliver(applicant, in::ApplyAnswer{.team = own->nId, .accept = 1});
    }
    AddToOwnTeam(applicant);
}

void TeamServer::OnKick(const RequestBody& body) {
    ServerTeam* own = OwnTeamFor("Kick", body.I32("team"), true);
    if (own == nullptr) {
        return;
    }
    const int32_t target = body.I32("target");
    if (target == PlayerId() || !own->Has(target)) {
        Ignore("Kick", "no other member " + std::to_string(target));
        return;
    }
    // Copied because Remove erases the team when fewer than two are left, and own then no longer
    // points at a team.
    const int32_t teamId = own->nId;
    // A kick that leaves the player alone ends the team; the module says so on the Kicked itself.
    const ServerMessage kicked = ServerMessage(in::Kicked{.role = target});
    // Sent before Remove, while the target is still on the member list and so can hear of its own
    // removal. The player is left out here and gets the message last.
    ToMembers(*own, kicked, PlayerId());
    // Must also come before Remove: if the target's was the last vote awaited, this closes the
    // ballot and sends the result to the team as it stands. Being kicked does not count as a no.
    DropVoter(*own, target, false);
    Removed(teamId, m_Teams.Remove(teamId, target));
    Reply(kicked);
}

void TeamServer::OnLeave(const RequestBody& body) {
    ServerTeam* own = OwnTeamFor("Leave", body.I32("team"), false);
    if (own == nullptr) {
        return;
    }
    if (body.I32("role") != PlayerId()) {
        Ignore("Leave", "role " + std::to_string(body.I32("role")) + " is not the player");
        return;
    }
    const int32_t teamId = own->nId;
    const ServerMessage left = ServerMessage(in::Left{.role = PlayerId()});
    Reply(left);
    const bool leader = own->nLeader == PlayerId();
    DropVoter(*own, PlayerId(), false);
    const TeamDirectory::Removal removal = m_Teams.Remove(teamId, PlayerId());
    // Find is skipped for a dissolved team. When 7 leaves a team of 7 and 9, there is no member
    // list left to send to, so 9 is reached through nLastMember instead.
    if (const ServerTeam* rest = removal.bDissolved ? nullptr : m_Teams.Find(teamId)) {
        ToMembers(*rest, left, 0);
        if (leader) {
            ToMembers(*rest, in::LeaderChanged{.role = rest->nLeader}, 0);
        }
    } else if (removal.nLastMember != 0) {
        Deliver(removal.nLastMember, left);
    }
    Removed(teamId, removal);
}

// Opens a vote among the other members. Proposing counts as agreeing, hence the true passed to
// Vote; the rules accepted are 0 to 2.
void TeamServer::OnLootRuleProposal(const RequestBody& body) {
    ServerTeam* own = OwnTeamFor("LootRuleProposal", body.I32("team"), true);
    if (own == nullptr) {
        return;
    }
    const uint8_t rule = body.U8("rule");
    if (rule > 2) {
        Ignore("LootRuleProposal", "rule " + std::to_string(rule));
        return;
    }
    if (m_Ballots.contains(own->nId)) {
        Ignore("LootRuleProposal", "a vote of team " + std::to_string(own->nId) + " is open");
        return;
    }
    std::vector<int32_t> voters;
    for (int32_t member : own->members) {
        if (member != PlayerId()) {
            voters.push_back(member);
        }
    }
    Vote(*own, rule, voters, true);
}

// Handles two cases. If a ballot of the team waits for the player, CastVote counts the vote.
// Otherwise it must answer the proposal held in m_Proposal, and the player's vote then opens a
// ballot among the members other than the player and the proposer.
void TeamServer::OnLootRuleVote(const RequestBody& body) {
    ServerTeam* own = OwnTeamFor("LootRuleVote", body.I32("team"), false);
    if (own == nullptr) {
        return;
    }
    const uint8_t rule = body.U8("rule");
    if (body.I32("role") == PlayerId() && CastVote(*own, rule, body.U8("agree") != 0)) {
        return;
    }
    if (body.I32("role") != PlayerId() || !m_Proposal || m_Proposal->nTeamId != own->nId ||
        m_Proposal->nRule != rule) {
        Ignore("LootRuleVote", "no proposal of rule " + std::to_string(rule) + " waits for the player");
        return;
    }
    std::vector<int32_t> voters;
    for (int32_t member : own->members) {
        if (member != PlayerId() && member != m_Proposal->nProposer) {
            voters.push_back(member);
        }
    }
    // Cleared only after nProposer has been used, and before the vote, so the proposal can neither
    // be answered twice nor time out.
    m_Proposal.reset();
    Vote(*own, rule, voters, body.U8("agree") != 0);
}

// Characters that are not seated vote at once by m_Answer; seated ones are asked and awaited. The
// agreed argument carries in the vote already given. With it true, two online voters answering
// Accept and Refuse make bAgreed false, and the team's rule stays as it was.
void TeamServer::Vote(ServerTeam& team, uint8_t rule, const std::vector<int32_t>& voters, bool agreed) {
    Ballot ballot{rule, agreed, {}};
    for (int32_t voter : voters) {
        const SandboxCharacter* c = m_World.Find(voter);
        if (c == nullptr || c->m_bOnline == 0) {
            // Members who are offline or not in the world neither hold up nor fail the vote; with
            // no voter online, agreed alone decides.
            continue;
        }
        if (Seated(voter)) {
            // The voter's own module asks its player; its LootRuleVote counts.
            Note("vote " + Shown(voter) + " asked");
            ballot.waiting.insert(voter);
            Deliver(voter, in::LootRuleProposal{.team = team.nId, .rule = rule});
            continue;
        }
        Note("vote " + Shown(voter) + " answer=" + AnswerWord(c->m_Answer));
        // A vote that never comes is no agreement: the proposal fails when its time runs out.
        ballot.bAgreed = ballot.bAgreed && c->m_Answer == Answer::Accept;
    }
    // Takes out an older ballot together with its deadline entry, which could not be looked up
    // once the ballot is overwritten.
    EraseBallot(team.nId);
    if (!ballot.waiting.empty()) {
        ballot.nDeadline = m_nNowMs + m_nVoteMs;
        m_Deadlines.insert({ballot.nDeadline, team.nId});
    }
    // Read before the move below, after which ballot.waiting can no longer be relied on.
    const bool decided = ballot.waiting.empty();
    m_Ballots[team.nId] = std::move(ballot);
    if (decided) {
        CloseBallot(team);
    }
}

// False means that no open ballot on that rule waits for the player, and nothing has changed.
// Voting takes the player off the waiting list, so a vote counts once. A refusal does not close
// the ballot early.
bool TeamServer::CastVote(ServerTeam& team, uint8_t rule, bool agree) {
    const auto it = m_Ballots.find(team.nId);
    if (it == m_Ballots.end() || it->second.nRule != rule || it->second.waiting.erase(PlayerId()) == 0) {
        return false;
    }
    Note("vote " + Shown(PlayerId()) + " answer=" + (agree ? "accept" : "refuse"));
    it->second.bAgreed = it->second.bAgreed && agree;
    if (it->second.waiting.empty()) {
        CloseBallot(team);
    }
    return true;
}

// Stops waiting for a member who can no longer vote. The disagrees flag says whether the absence
// counts as a no: OnSeatLeft passes true, kicking and leaving pass false.
void TeamServer::DropVoter(ServerTeam& team, int32_t role, bool disagrees) {
    const auto it = m_Ballots.find(team.nId);
    if (it == m_Ballots.end() || it->second.waiting.erase(role) == 0) {
        return;
    }
    Note("vote " + Shown(role) + " answer=gone");
    it->second.bAgreed = it->second.bAgreed && !disagrees;
    if (it->second.waiting.empty()) {
        CloseBallot(team);
    }
}

// Sets the rule only if the vote agreed, but announces the result either way. The ballot leaves
// the map first, so the team has no open ballot while the result goes out; the node keeps its data
// alive until the end.
void TeamServer::CloseBallot(ServerTeam& team) {
    const auto node = m_Ballots.extract(team.nId);
    if (node.empty()) {
        return;
    }
    const Ballot& ballot = node.mapped();
    m_Deadlines.erase({ballot.nDeadline, team.nId});
    if (ballot.bAgreed) {
        team.nRule = ballot.nRule;
    }
    ToMembers(team, in::LootRuleResult{.rule = ballot.nRule, .ok = ballot.bAgreed ? uint8_t{1} : uint8_t{0}},
              0);
}

// Drops a ballot without announcing a result, for a team that is gone or a ballot about to be
// replaced.
void TeamServer::EraseBallot(int32_t teamId) {
    if (const auto node = m_Ballots.extract(teamId)) {
        m_Deadlines.erase({node.mapped().nDeadline, teamId});
    }
}

// Closes an overdue ballot as failed, even if everyone who did vote agreed. With the team gone
// there is nobody to tell.
void TeamServer::ExpireBallot(int32_t teamId) {
    const auto it = m_Ballots.find(teamId);
    ServerTeam* team = m_Teams.Find(teamId);
    if (it == m_Ballots.end() || team == nullptr) {
        EraseBallot(teamId);
        return;
    }
    for (int32_t voter : it->second.waiting) {
        Note("vote " + Shown(voter) + " answer=timeout");
    }
    it->second.waiting.clear();
    it->second.bAgreed = false;
    CloseBallot(*team);
}

void TeamServer::ExpireProposal() {
    const Proposal proposal = *m_Proposal;
    m_Proposal.reset();
    const SandboxCharacter* player = m_World.Player();
    // Expiry comes from the clock rather than a request, so the requester is set before Own and
    // Reply are used.
    m_nRequester = player != nullptr ? player->m_nRoleId : 0;
    const ServerTeam* own = player != nullptr ? Own() : nullptr;
    if (own == nullptr || own->nId != proposal.nTeamId) {
        return;
    }
    Note("vote " + Shown(PlayerId()) + " answer=timeout");
    Reply(in::LootRuleResult{.rule = proposal.nRule, .ok = 0});
}

void TeamServer::OnChangeLeader(const RequestBody& body) {
    ServerTeam* own = OwnTeamFor("ChangeLeader", body.I32("team"), true);
    if (own == nullptr) {
        return;
    }
    const int32_t target = body.I32("target");
    const SandboxCharacter* c = m_World.Find(target);
    if (target == PlayerId() || !own->Has(target) || c == nullptr || c->m_bOnline == 0) {
        Ignore("ChangeLeader", "no other member " + std::to_string(target) + " online");
        return;
    }
    own->nLeader = target;
    ToMembers(*own, in::LeaderChanged{.role = target}, 0);
}

void TeamServer::OnSeatLeft(int32_t role) {
    // Invitations put to this role go first, then those it sent, then its own applications.
    // Applications to its team stay, as they are filed under the team id.
    m_Invitations.EraseAsked(role);
    m_Invitations.EraseAbout(role);
    m_Applications.EraseAbout(role);
    if (ServerTeam* team = m_Teams.TeamOf(role)) {
        // A vote that can no longer come is no agreement.
        DropVoter(*team, role, true);
    }
    OnCharacterChanged(role, false, true);
}

void TeamServer::OnSeatJoined(int32_t role, bool rejoining) {
    if (const ServerTeam* team = m_Teams.TeamOf(role)) {
        Deliver(role, TeamInfo(*team, 0));
    } else if (rejoining) {
        // A module that comes back may still hold a team the server no longer has.
        Deliver(role, in::TeamDisbanded{});
    }
    OnCharacterChanged(role, false, true);
}

} // namespace sandbox

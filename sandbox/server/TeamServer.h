#pragma once

#include "sandbox/server/AnswerQueue.h"
#include "sandbox/server/AskedPairs.h"
#include "sandbox/server/RecruitBoard.h"
#include "sandbox/server/RequestBody.h"
#include "sandbox/server/TeamDirectory.h"

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sandbox {

class SandboxCharacter;
class Trace;
class World;

// The team server of the sandbox: it reads every request the module sends, decides from the world
// as a game server would (the characters answer as their `answer` says), keeps the teams and the
// recruit board, and queues its answers to the player. What it decides is traced in lines that
// start with "server". It never calls the module: the scenario runner delivers the queue.
//
// Over the network several players each have a module of their own: every request comes from one
// of them (OnSentFrom), the characters they play are seated and decide through their modules (an
// invitation, an application or a vote reaches the module as the message that asks it), and every
// answer names the player it goes to (ServerMessage::To). Unseated characters answer as ever.
class TeamServer {
public:
    TeamServer(World& world, Trace& trace);

    // Off, the server keeps what the world statements give it and answers nothing.
    void SetOn(bool on) { m_bOn = on; }
    bool On() const { return m_bOn; }

    // A whole message as the module handed it to the network output: the world's player's.
    void OnSent(std::span<const uint8_t> message);
    // A whole message that the module of the seated character `role` sent.
    void OnSentFrom(int32_t role, std::span<const uint8_t> message);

    // The characters whose own module decides for them; none unless given.
    void SetSeats(std::function<bool(int32_t role)> seated) { m_Seated = std::move(seated); }
    // A seated character's module went away (it is offline by now): what waited for its answer
    // is settled as if it had refused, and its teammates hear that it is offline.
    void OnSeatLeft(int32_t role);
    // A seated character's module came (back; it is online by now): it hears its team as the
    // server keeps it (a module that comes back to no team hears that its team is gone), and its
    // teammates that it is online.
    void OnSeatJoined(int32_t role, bool rejoining);
    // A team message that a scenario delivered itself: the server follows the player's team
    // from it, so that scripted messages and the server's answers tell one story.
    void Observe(std::span<const uint8_t> body);

    // A character's object id or online state changed in the world: the player's team hears of
    // its members' changes (MemberObjectId, MemberUpdate).
    void OnCharacterChanged(int32_t roleId, bool objectChanged, bool onlineChanged);

    // A team of other characters, from the `team` statement; the reason when it cannot be kept.
    std::optional<std::string> KeepTeam(int32_t teamId, int32_t leader, const std::vector<int32_t>& members,
                                        uint8_t rule);
    // A recruit entry of a kept team, from the `recruit` statement.
    std::optional<std::string> KeepRecruitEntry(BoardEntry entry);
    // The server opens the player's board: its first page; over the network, that player's.
    void OpenBoard();
    void OpenBoard(int32_t role);

    AnswerQueue& Answers() { return m_Answers; }
    TeamDirectory& Teams() { return m_Teams; }
    const RecruitBoard& Board() const { return m_Board; }
    // The entries of a board page (RecruitBoard::SetPageSize).
    bool SetPageSize(int32_t size) { return m_Board.SetPageSize(size); }

    // The server's clock, in milliseconds from whatever start its owner counts from (the
    // scenario's virtual time, or real time over the network): a loot-rule vote closes this long
    // after it opened, counting every vote not yet in as no. A vote opens at the time of the last
    // Advance, so its owner moves the clock on before it hands the server a request as well as
    // when NextDue comes; the answers of what closed wait in Answers(). The clock never runs back.
    void Advance(int64_t nowMs);
    int64_t Now() const { return m_nNowMs; }
    // When the next open vote closes; nothing while none is open.
    std::optional<int64_t> NextDue() const;
    static constexpr int32_t kDefaultVoteMs = 60'000;
    static constexpr int32_t kMaxVoteMs = 86'400'000;
    // From 1 to kMaxVoteMs; false, with nothing changed, for any other time. Votes already open
    // keep their deadline.
    bool SetVoteTime(int32_t ms);
    int32_t VoteTime() const { return m_nVoteMs; }

private:
    // The handler of each request; its name and length are the wire schema's.
    struct Request {
        wire::SubType subType;
        void (TeamServer::*handle)(const RequestBody& body);
    };
    static const Request kRequests[];

    // Why a character is not asked: the word of the trace line and what the player is told.
    struct Refusal {
        const char* pszWord;
        std::string strText; // UTF-8
    };

    // Team requests (TeamRequests.cpp).
    void OnInvite(const RequestBody& body);
    void OnInviteByName(const RequestBody& body);
    void OnInviteAnswer(const RequestBody& body);
    void OnApply(const RequestBody& body);
    void OnApplyAnswer(const RequestBody& body);
    void OnKick(const RequestBody& body);
    void OnLeave(const RequestBody& body);
    void OnLootRuleProposal(const RequestBody& body);
    void OnLootRuleVote(const RequestBody& body);
    void OnChangeLeader(const RequestBody& body);
    void Invite(SandboxCharacter* target, const std::string& shown);
    bool Seated(int32_t role) const { return m_Seated && m_Seated(role); }
    // An answer to the one who sent the request being handled, or to another player: only seated
    // ones (and the world's player) hear anything.
    void Reply(ServerMessage message) { Deliver(PlayerId(), std::move(message)); }
    void Deliver(int32_t role, ServerMessage message);
    // To every member of the team but `except`.
    void ToMembers(const ServerTeam& team, const ServerMessage& message, int32_t except);
    std::optional<Refusal> WhyNotInvite(SandboxCharacter* target);
    // Unknown (or the player) and offline characters are not asked anything.
    std::optional<Refusal> WhyNotReachable(const SandboxCharacter* c) const;
    // Neither in the player's team already nor in another one.
    std::optional<Refusal> WhyNotNewMember(const SandboxCharacter& c);
    // The player, in no team yet, joins through the character.
    std::optional<Refusal> WhyNotJoin(const SandboxCharacter* c);
    // The leader of the team decides on the player's application.
    void AskLeader(ServerTeam& team, bool recruit);
    // The character joins the player's team, which forms with the player leading when there is
    // none.
    void AddToOwnTeam(int32_t roleId);
    // The player joins the team; with none, a team forms with the leader given.
    void PlayerJoins(ServerTeam* team, int32_t leaderOfNew);
    // Puts the proposal to the voters and sends the result.
    void Vote(ServerTeam& team, uint8_t rule, const std::vector<int32_t>& voters, bool agreed);
    // A seated voter's vote on its team's open ballot; false when none waits for it.
    bool CastVote(ServerTeam& team, uint8_t rule, bool agree);
    // A voter who went: its vote no longer waits; `disagrees` counts it as no.
    void DropVoter(ServerTeam& team, int32_t role, bool disagrees);
    // The ballot is decided: every member hears the result.
    void CloseBallot(ServerTeam& team);
    void EraseBallot(int32_t teamId);
    // The vote ran out of time: who has not voted counts as no.
    void ExpireBallot(int32_t teamId);
    void ExpireProposal();

    // Queries and the board (BoardRequests.cpp).
    void OnTeamStateQuery(const RequestBody& body);
    void OnLocationQuery(const wire::Reader& message);
    void OnRecruitPublish(const RequestBody& body);
    void OnRecruitPageRequest(const RequestBody& body);
    void OnRecruitWithdraw(const RequestBody& body);
    void OnRecruitApply(const RequestBody& body);
    // The teams of a board page as its message lists them.
    std::vector<wire::inbound::BoardTeam> PageTeams(int32_t page);

    // The team and role id of the one whose request is being handled.
    ServerTeam* Own();
    int32_t PlayerId() const { return m_nRequester; }
    // A request for the player's team: null, with the request ignored, unless the team id is the
    // player's team (and the player leads it, when asked).
    ServerTeam* OwnTeamFor(const char* request, int32_t teamId, bool leaderOnly);
    // `1002 "白雪"` for the trace.
    std::string Shown(int32_t roleId);
    void Note(std::string line);
    void Ignore(std::string_view request, const std::string& why);
    void Tell(std::string utf8);
    void Refuse(const std::string& kind, const std::string& shown, const Refusal& refusal);
    static ServerMessage TeamInfo(const ServerTeam& team, uint8_t reason);
    // Every member hears the team as it now is.
    void SendTeamInfo(const ServerTeam& team);
    void Forget(int32_t teamId);
    void Removed(int32_t teamId, const TeamDirectory::Removal& removal);

    World& m_World;
    Trace& m_Trace;
    bool m_bOn = false;
    int32_t m_nRequester = 0;
    std::function<bool(int32_t)> m_Seated;
    // Who may answer what the server put to a seated module: (invitee, inviter), (team, applicant).
    AskedPairs m_Invitations;
    AskedPairs m_Applications;
    // A loot-rule proposal that seated members still have to vote on, by team, and the open ones
    // by the time they close.
    struct Ballot {
        uint8_t nRule = 0;
        bool bAgreed = true;
        std::set<int32_t> waiting;
        int64_t nDeadline = 0;
    };
    std::map<int32_t, Ballot> m_Ballots;
    std::set<std::pair<int64_t, int32_t>> m_Deadlines;
    int64_t m_nNowMs = 0;
    int32_t m_nVoteMs = kDefaultVoteMs;
    TeamDirectory m_Teams;
    RecruitBoard m_Board;
    AnswerQueue m_Answers;

    // A loot-rule proposal of another member that the player was asked to vote on.
    struct Proposal {
        int32_t nTeamId;
        int32_t nProposer;
        uint8_t nRule;
        int64_t nDeadline;
    };
    std::optional<Proposal> m_Proposal;
};

} // namespace sandbox

// Each request is filled into a fixed buffer of its own.

#include "team/CTeamRequests.h"
#include "common/ByteOrder.h"
#include "common/CMemStream.h"
#include "common/FixedText.h"
#include "core/HostCalls.h"
#include "team/CPacketBuffer.h"
#include "team/CTeamRoster.h"
#include "team/LootRules.h"
#include "team/WireLayout.h"

#include <cstring>

namespace {

// Any nonzero answer becomes exactly 1. A plain cast to one byte would keep only the low bits, so
// 256 would leave as 0, a refusal.
uint8_t Flag(int32_t agree) {
    return agree != 0 ? 1 : 0;
}

// The player's own name, cut between two characters; answers echo a received field as it came.
void StoreOwnName(uint8_t* field, const char* name) {
    CopyWholeToField(reinterpret_cast<char*>(field), name);
}

// The record goes out byte for byte as it lies in memory, so a field added to or moved in
// TeamMemberInfo changes each message that carries a member.
void StoreMember(uint8_t* at, const TeamMemberInfo& member) {
    std::memcpy(at, &member, sizeof(member));
}

// Prints the refusal itself, so a caller only has to return. Four members pass, since one place is
// left; five do not.
bool TeamIsFull(const CTeamRoster& roster) {
    if (roster.Count() < CTeamRoster::kMaxMembers) {
        return false;
    }
    ShowLine("队伍人数已满，无法发出加入邀请！");
    return true;
}

// The applicant's part of ApplyAnswer and ApplyDetailAnswer.
void FillApplyAnswer(uint8_t* body, uint8_t subType, int32_t teamId, int32_t applicantId, int32_t headKey,
                     const char* name, int32_t agree) {
    // Zeroed first, because the whole record is copied into the body: the fields not set below,
    // such as the object id and the online flag, go out as 0 instead of stray stack bytes.
    TeamMemberInfo applicant{};
    applicant.nRoleId = applicantId;
    applicant.nHeadKey = headKey;
    CopyToField(applicant.szName, name);
    body[0] = subType;
    StoreI32(body + offsetof(ApplyAnswerMsg, nTeamId), teamId);
    StoreMember(body + offsetof(ApplyAnswerMsg, applicant), applicant);
    StoreU8(body + offsetof(ApplyAnswerMsg, byAccept), Flag(agree));
}

} // namespace

void CTeamRequests::SendTeamMessage(const void* body, int32_t length) {
    CPacketBuffer packet;
    // The type word comes first and takes 2 of the buffer's 2048 bytes, which leaves 2046 for the
    // body.
    packet.AppendU16(kTeamMessageType);
    // A body that does not fit beside the type word would leave as a bare type word: send nothing.
    if (!packet.Append(body, length)) {
        return;
    }
    SendToNetwork(packet.Data(), packet.Used());
}

int32_t CTeamRequests::SendInvite(int32_t roleId) {
    // The player is tested first, so that without one the line about a full team is not printed
    // either.
    if (LocalPlayer() == nullptr || TeamIsFull(m_Roster)) {
        return 0;
    }
    // The first byte is the sub-type and the initializer zeroes the rest. Only the target is
    // filled in, so the inviter's fields leave as zeros.
    uint8_t body[sizeof(InviteMsg)] = {kInvite};
    StoreI32(body + offsetof(InviteMsg, nTargetId), roleId);
    SendTeamMessage(body, sizeof(body));
    return 1;
}

void CTeamRequests::SendInviteByName(const char* name) {
    if (LocalPlayer() == nullptr || TeamIsFull(m_Roster)) {
        return;
    }
    uint8_t body[sizeof(InviteByNameMsg)] = {kInviteByName};
    // At most 31 bytes of the name, cut between two characters, then its NUL.
    CopyWholeToField(reinterpret_cast<char*>(body + offsetof(InviteByNameMsg, szName)), name,
                     kNameFieldSize - 1);
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::AnswerInvite(int32_t inviterId, int32_t headKey, const char* name, int32_t agree) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    // The team checks hold whether or not the host can print their lines: an acceptance while in a
    // team must never leave.
    const bool inTeam = m_Roster.Count() > 0;
    const bool inviterIsMember = inTeam && m_Roster.Contains(inviterId);
    // Four cases come out of this. Refusing a teammate sends nothing and prints nothing; refusing
    // anyone else prints a line and sends. Accepting while in a team prints a line and sends
    // nothing; accepting without a team sends with no line.
    if (!agree) {
        if (inviterIsMember) {
            return;
        }
        CLineBuffer line;
        line.Append("你拒绝了").AppendField(name != nullptr ? name : "").Append("的组队邀请！");
        ShowLine(line.Text());
    } else if (inTeam) {
        ShowLine(inviterIsMember ? "您已经是这个队伍的一员了！"
                                 : "对不起，你已经是一个队伍的成员了，不可以同时加入多个队伍！");
        return;
    }

    // The record describes the inviter, not the player who answers. It is built from the arguments
    // because the inviter need not be in the roster.
    TeamMemberInfo inviter{};
    inviter.nRoleId = inviterId;
    // Both halves say that no object is known. Zeros would be left here otherwise, as the record
    // starts out cleared.
    inviter.nObjIdLow = kNoObjectHalf;
    inviter.nObjIdHigh = kNoObjectHalf;
    inviter.nHeadKey = headKey;
    CopyToField(inviter.szName, name);
    inviter.bOnline = 1;

    uint8_t body[sizeof(InviteAnswerMsg)] = {kInviteAnswer};
    StoreMember(body + offsetof(InviteAnswerMsg, inviter), inviter);
    StoreU8(body + offsetof(InviteAnswerMsg, byAccept), Flag(agree));
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendApply(int32_t roleId) {
    ICharacter* player = LocalPlayer();
    if (player == nullptr) {
        return;
    }
    // The local player is the applicant and roleId the one asked. The roster is not consulted, so
    // being in a team does not hold the request back.
    uint8_t body[sizeof(ApplyMsg)] = {kApply};
    StoreI32(body + offsetof(ApplyMsg, nApplicantId), player->GetRoleId());
    StoreOwnName(body + offsetof(ApplyMsg, szApplicantName), player->GetName());
    StoreI32(body + offsetof(ApplyMsg, nTargetId), roleId);
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::AnswerApply(int32_t applicantId, int32_t headKey, const char* name, int32_t agree) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    uint8_t body[sizeof(ApplyAnswerMsg)] = {};
    // The team id is the roster's at the moment of the answer, not one remembered from when the
    // application came.
    FillApplyAnswer(body, kApplyAnswer, m_Roster.GetTeamId(), applicantId, headKey, name, agree);
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::AnswerApplyDetail(int32_t applicantId, int32_t headKey, const char* name, int32_t prof,
                                      int32_t level, int32_t agree) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    // The head has the layout AnswerApply sends and differs in its sub-type. Profession and level
    // follow it as two 4-byte words, so the body is 8 bytes longer than the plain answer.
    uint8_t head[sizeof(ApplyAnswerMsg)] = {};
    FillApplyAnswer(head, kApplyDetailAnswer, m_Roster.GetTeamId(), applicantId, headKey, name, agree);
    CPacketBuffer body;
    body.Append(head, sizeof(head));
    body.AppendI32(prof);
    body.AppendI32(level);
    SendTeamMessage(body.Data(), body.Used());
}

// Only asks. The roster keeps the member until the server's own message about the departure takes
// it out, so a request the server ignores leaves the team shown unchanged.
void CTeamRequests::SendKick(int32_t roleId) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    uint8_t body[sizeof(TeamTargetMsg)] = {kKick};
    StoreI32(body + offsetof(TeamTargetMsg, nTeamId), m_Roster.GetTeamId());
    StoreI32(body + offsetof(TeamTargetMsg, nTargetId), roleId);
    SendTeamMessage(body, sizeof(body));
}

// The roster is not cleared here either; that waits for the server's message that the player has
// left.
void CTeamRequests::SendLeave() {
    ICharacter* player = LocalPlayer();
    if (player == nullptr) {
        return;
    }
    uint8_t body[sizeof(LeaveMsg)] = {kLeave};
    StoreI32(body + offsetof(LeaveMsg, nTeamId), m_Roster.GetTeamId());
    StoreI32(body + offsetof(LeaveMsg, nRoleId), player->GetRoleId());
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendLootRule(uint8_t rule) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    // Filled before the line: the host may change the team while it prints.
    uint8_t body[sizeof(LootRuleProposalMsg)] = {kLootRuleProposal};
    StoreI32(body + offsetof(LootRuleProposalMsg, nTeamId), m_Roster.GetTeamId());
    StoreU8(body + offsetof(LootRuleProposalMsg, byRule), rule);
    // Proposing the rule already in force earns a line but is still sent. A rule without texts
    // gets no line and goes out all the same.
    if (rule == m_Roster.GetLootRule()) {
        if (const LootRuleTexts* texts = FindLootRuleTexts(rule)) {
            ShowLine(texts->szAlready);
        }
    }
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendLootVote(uint8_t rule, int32_t agree) {
    ICharacter* player = LocalPlayer();
    if (player == nullptr) {
        return;
    }
    uint8_t body[sizeof(LootRuleVoteMsg)] = {kLootRuleVote};
    StoreI32(body + offsetof(LootRuleVoteMsg, nTeamId), m_Roster.GetTeamId());
    StoreI32(body + offsetof(LootRuleVoteMsg, nRoleId), player->GetRoleId());
    // The vote names the rule it is about, beside the player's id and the yes or no.
    StoreU8(body + offsetof(LootRuleVoteMsg, byRule), rule);
    StoreU8(body + offsetof(LootRuleVoteMsg, byAgree), Flag(agree));
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendChangeLeader(int32_t roleId) {
    TeamMemberInfo member;
    // Get copies the record only when it returns 1, so member must not be read before this test
    // has passed. Being a copy, it also stays whole if the host changes the team while the line
    // below is printed.
    if (LocalPlayer() == nullptr || !m_Roster.Get(roleId, &member)) {
        return;
    }
    if (member.bOnline == 0) {
        CLineBuffer line;
        line.AppendField(member.szName).Append("不在线，你不能把他(她)提升为队长！");
        ShowLine(line.Text());
        return;
    }
    // Same body as a kick, team id then target; the sub-type alone tells the two apart.
    uint8_t body[sizeof(TeamTargetMsg)] = {kChangeLeader};
    StoreI32(body + offsetof(TeamTargetMsg, nTeamId), m_Roster.GetTeamId());
    StoreI32(body + offsetof(TeamTargetMsg, nTargetId), roleId);
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendTeamStateQuery(int32_t roleId) {
    if (LocalPlayer() == nullptr) {
        return;
    }
    uint8_t body[sizeof(TeamStateQueryMsg)] = {kTeamStateQuery};
    StoreI32(body + offsetof(TeamStateQueryMsg, nRoleId), roleId);
    SendTeamMessage(body, sizeof(body));
}

// Not a team message: it carries its own head of three 16-bit words and goes straight to the
// network output, without the type word SendTeamMessage puts in front.
void CTeamRequests::SendLocationQuery() {
    // Each id takes 4 bytes. With three members bytes 0 to 11 are filled and the rest stays zero;
    // an empty roster sends the block all zeros.
    uint8_t block[sizeof(LocationQueryMsg::abyIds)] = {};
    const int32_t* ids = m_Roster.MemberIds();
    int count = 0;
    // Stopping at the first 0 is enough, because the roster packs its ids to the front of the
    // array and zeroes the places behind them.
    while (count < CTeamRoster::kMaxMembers && ids[count] != 0) {
        StoreI32(block + 4 * count, ids[count]);
        ++count;
    }
    uint8_t head[offsetof(LocationQueryMsg, abyIds)];
    StoreU16(head, 5);
    StoreU16(head + 2, 5);
    StoreU16(head + 4, kLocationAction);

    uint8_t buffer[320];
    CMemStream stream(buffer, sizeof(buffer));
    stream.Write(head, sizeof(head));
    stream.Write(block, sizeof(block));
    SendToNetwork(buffer, stream.Tell());
}

// The caller's body must already begin with its sub-type byte; nothing is added here but the type
// word. One longer than 2046 bytes is dropped without a word to the caller.
void CTeamRequests::SendRecruitPublish(const void* body, int32_t length) {
    SendTeamMessage(body, length);
}

// The recruit requests do not ask for a local player first, and the page number goes out as given,
// with no range check.
void CTeamRequests::SendRecruitPageRequest(int32_t page) {
    uint8_t body[sizeof(RecruitPageRequestMsg)] = {kRecruitPageRequest};
    StoreI32(body + offsetof(RecruitPageRequestMsg, nPage), page);
    SendTeamMessage(body, sizeof(body));
}

// The team id is the caller's, not read from the roster.
void CTeamRequests::SendRecruitWithdraw(int32_t teamId) {
    uint8_t body[sizeof(RecruitWithdrawMsg)] = {kRecruitWithdraw};
    StoreI32(body + offsetof(RecruitWithdrawMsg, nTeamId), teamId);
    SendTeamMessage(body, sizeof(body));
}

void CTeamRequests::SendRecruitApply(int32_t teamId) {
    uint8_t body[sizeof(RecruitApplyMsg)] = {kRecruitApply};
    StoreI32(body + offsetof(RecruitApplyMsg, nTeamId), teamId);
    SendTeamMessage(body, sizeof(body));
}

/*
 * Names the team sub-types and fixes the packed byte layout of each message built on them. In a
 * team message the sub-type byte sits at offset 0 and decides which structure describes the rest.
 * Fixed messages are complete structures, while the ones named as heads are followed by a run of
 * records, conditions or text whose extent a count or length in the head gives. All structures sit
 * inside one packing region; with normal alignment an int32 after the sub-type byte would move
 * from offset 1 to 4 and the assertions would fail. The teammate-location query at the end follows
 * its own layout.
 */
#pragma once

// The byte layouts of the team messages. The structures document the layouts and lock every size
// and offset at compile time; fields are read and written through the little-endian helpers of
// common/ByteOrder.h at offsetof(...), never by casting a structure onto a buffer.

#include "tavrel/TeamMemberInfo.h"
#include "team/RecruitCondition.h"

#include <cstddef>
#include <cstdint>

constexpr uint16_t kTeamMessageType = 9;
constexpr int32_t kMaxTeamMessage = 2048;
// 2048 - 2 = 2046 bytes. A full team's TeamInfo needs only 12 + 5 * 52 = 272 of them, so the limit
// matters for the messages with free text or recruit records.
constexpr int32_t kMaxTeamBody = kMaxTeamMessage - 2;
constexpr int kMaxTeamMembers = 5;

// The values are the bytes on the wire, so they stay explicit and must not be renumbered. 17, 22,
// 23 and 27 have no name here, and an added name must not shift its neighbours.
// kApplyDetailAnswer, 33, equals the exclusive inbound limit and so lies outside the inbound
// range.
enum TeamSubType : uint8_t {
    kInvite = 0,
    kInviteAnswer = 1,
    kApply = 2,
    kApplyAnswer = 3,
    kKick = 4,
    kKicked = 5,
    kLeave = 6,
    kLeft = 7,
    kLootRuleProposal = 8,
    kLootRuleVote = 9,
    kLootRuleResult = 10,
    kChangeLeader = 11,
    kLeaderChanged = 12,
    kTeamInfo = 13,
    kMemberJoined = 14,
    kTeamStateQuery = 15,
    kTeamStateAnswer = 16,
    kMemberUpdate = 18,
    kTeamDisbanded = 19,
    kMemberObjectId = 20,
    kServerText = 21,
    kInviteByName = 24,
    kRecruitPublish = 25,
    kRecruitOwnEntry = 26,
    kRecruitFirstPage = 28,
    kRecruitPageRequest = 29,
    kRecruitPage = 30,
    kRecruitWithdraw = 31,
    kRecruitApply = 32,
    kApplyDetailAnswer = 33,
};
// Inbound sub-types run from 0 to 32.
constexpr uint8_t kInboundSubTypeLimit = 33;

#pragma pack(push, 1)

// 1 + 4 + 4 + 32 + 4 = 45 bytes, with the same offsets as ApplyMsg; only the sub-type byte tells
// the two apart.
struct InviteMsg {
    uint8_t bySubType;
    int32_t nInviterId;
    int32_t nInviterHead;
    char szInviterName[32];
    int32_t nTargetId;
};
static_assert(sizeof(InviteMsg) == 45);
static_assert(offsetof(InviteMsg, nInviterHead) == 5 && offsetof(InviteMsg, szInviterName) == 9 &&
              offsetof(InviteMsg, nTargetId) == 41);

// Carries both member records in full: 1 + 52 + 52 + 1 = 106 bytes. The size of TeamMemberInfo is
// thereby locked too, since a change to it breaks this assertion.
struct InviteAnswerMsg {
    uint8_t bySubType;
    TeamMemberInfo inviter;
    TeamMemberInfo answerer;
    uint8_t byAccept;
};
static_assert(sizeof(InviteAnswerMsg) == 106);
static_assert(offsetof(InviteAnswerMsg, answerer) == 53 && offsetof(InviteAnswerMsg, byAccept) == 105);
// Counted from the start of the message, not of the member record: 53 + 16 = 69. A field moved
// inside TeamMemberInfo shifts it and trips the assertion.
constexpr size_t kInviteAnswerNameOffset =
    offsetof(InviteAnswerMsg, answerer) + offsetof(TeamMemberInfo, szName);
static_assert(kInviteAnswerNameOffset == 69);

struct ApplyMsg {
    uint8_t bySubType;
    int32_t nApplicantId;
    int32_t nApplicantHead;
    char szApplicantName[32];
    int32_t nTargetId;
};
static_assert(sizeof(ApplyMsg) == 45);
static_assert(offsetof(ApplyMsg, szApplicantName) == 9 && offsetof(ApplyMsg, nTargetId) == 41);

struct ApplyAnswerMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    TeamMemberInfo applicant;
    uint8_t byAccept;
};
static_assert(sizeof(ApplyAnswerMsg) == 58);
static_assert(offsetof(ApplyAnswerMsg, applicant) == 5 && offsetof(ApplyAnswerMsg, byAccept) == 57);

// Extends ApplyAnswerMsg, so the first 58 bytes of both messages are read and written at the same
// offsets. The sub-type byte is the one inside answer.
struct ApplyDetailAnswerMsg {
    ApplyAnswerMsg answer;
    int32_t nProf;
    int32_t nLevel;
};
static_assert(sizeof(ApplyDetailAnswerMsg) == 66);
static_assert(offsetof(ApplyDetailAnswerMsg, nProf) == 58 && offsetof(ApplyDetailAnswerMsg, nLevel) == 62);

// Kick (4) and ChangeLeader (11).
struct TeamTargetMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    int32_t nTargetId;
    // Belongs to the message length: without these four bytes it would be 9 long instead of 13.
    uint8_t abyZero[4];
};
static_assert(sizeof(TeamTargetMsg) == 13);
static_assert(offsetof(TeamTargetMsg, nTargetId) == 5);

// Kicked (5), Left (7), LeaderChanged (12).
struct MemberEventMsg {
    uint8_t bySubType;
    // Holds nRoleId at offset 5. LeaveMsg has its nTeamId in these same four bytes.
    uint8_t abyUnread[4];
    int32_t nRoleId;
};
static_assert(sizeof(MemberEventMsg) == 9);
static_assert(offsetof(MemberEventMsg, nRoleId) == 5);

struct LeaveMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    int32_t nRoleId;
};
static_assert(sizeof(LeaveMsg) == 9);
static_assert(offsetof(LeaveMsg, nRoleId) == 5);

struct LootRuleProposalMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    // At offset 5 here and in the result, but at 9 in the vote, where a role id comes first. The
    // three messages cannot share one offset for the rule.
    uint8_t byRule;
    uint8_t abyZero[4];
};
static_assert(sizeof(LootRuleProposalMsg) == 10);
static_assert(offsetof(LootRuleProposalMsg, byRule) == 5);

struct LootRuleVoteMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    int32_t nRoleId;
    uint8_t byRule;
    uint8_t byAgree;
};
static_assert(sizeof(LootRuleVoteMsg) == 11);
static_assert(offsetof(LootRuleVoteMsg, byRule) == 9 && offsetof(LootRuleVoteMsg, byAgree) == 10);

struct LootRuleResultMsg {
    uint8_t bySubType;
    uint8_t abyUnread[4];
    uint8_t byRule;
    uint8_t byOutcome;
};
static_assert(sizeof(LootRuleResultMsg) == 7);
static_assert(offsetof(LootRuleResultMsg, byRule) == 5 && offsetof(LootRuleResultMsg, byOutcome) == 6);

// TeamInfo (13): this head, then the member records one after the other.
struct TeamInfoHead {
    uint8_t bySubType;
    int32_t nTeamId;
    uint8_t byReason;
    uint8_t byLootRule;
    int32_t nLeaderId;
    // Gives n in the length 12 + 52 * n: two members make 116 bytes, five make 272. It is a raw
    // byte that can hold up to 255, so it has to be checked against kMaxTeamMembers before records
    // are stored by it.
    uint8_t byCount;
};
static_assert(sizeof(TeamInfoHead) == 12);
static_assert(offsetof(TeamInfoHead, byReason) == 5 && offsetof(TeamInfoHead, byLootRule) == 6 &&
              offsetof(TeamInfoHead, nLeaderId) == 7 && offsetof(TeamInfoHead, byCount) == 11);
constexpr uint8_t kTeamInfoReasonFormed = 4;
// Exactly 12 + 52 * n bytes and at least 65: a team of one is refused.
constexpr int32_t kTeamInfoMinLength = 65;
// One member gives 12 + 52 = 64, one byte short of the minimum; two give 116 and pass. If the
// record size changes, this shows whether 65 still separates the two cases.
static_assert(sizeof(TeamInfoHead) + sizeof(TeamMemberInfo) < kTeamInfoMinLength &&
              sizeof(TeamInfoHead) + 2 * sizeof(TeamMemberInfo) >= kTeamInfoMinLength);

// MemberJoined (14) and MemberUpdate (18).
struct MemberRecordMsg {
    uint8_t bySubType;
    // Puts the member record at offset 5, the same place as the applicant in ApplyAnswerMsg.
    uint8_t abyUnread[4];
    TeamMemberInfo member;
};
static_assert(sizeof(MemberRecordMsg) == 57);
static_assert(offsetof(MemberRecordMsg, member) == 5);

struct TeamStateQueryMsg {
    uint8_t bySubType;
    uint8_t abyZero[4];
    int32_t nRoleId;
};
static_assert(sizeof(TeamStateQueryMsg) == 9);

struct TeamStateAnswerMsg {
    uint8_t bySubType;
    // At offset 1, whereas the query has its role id at offset 5 behind four filler bytes.
    int32_t nRoleId;
    uint8_t byState;
};
static_assert(sizeof(TeamStateAnswerMsg) == 6);
static_assert(offsetof(TeamStateAnswerMsg, byState) == 5);
constexpr uint8_t kStateInTeam = 3;
constexpr uint8_t kStateNotInTeam = 2;

struct TeamDisbandedMsg {
    uint8_t bySubType;
    uint8_t abyUnread[4];
};
static_assert(sizeof(TeamDisbandedMsg) == 5);

struct MemberObjectIdMsg {
    uint8_t bySubType;
    int32_t nTeamId;
    int32_t nRoleId;
    // The low half comes first. With each half little-endian, the eight bytes from offset 9 also
    // read as one little-endian 64-bit value: low 2 and high 1 stand for 0x0000000100000002.
    uint32_t nObjIdLow;
    uint32_t nObjIdHigh;
};
static_assert(sizeof(MemberObjectIdMsg) == 17);
static_assert(offsetof(MemberObjectIdMsg, nObjIdLow) == 9 && offsetof(MemberObjectIdMsg, nObjIdHigh) == 13);

// ServerText (21): this head, then the text bytes.
struct ServerTextHead {
    uint8_t bySubType;
    // Can state up to 65535, far more than kMaxTeamBody, so it must be compared with the bytes
    // really received before the text at offset 3 is read.
    uint16_t nLength;
};
static_assert(sizeof(ServerTextHead) == 3);

struct InviteByNameMsg {
    uint8_t bySubType;
    // Spans the 40 bytes that InviteMsg uses for inviter id, head and name, which puts szName at
    // 41, where InviteMsg has nTargetId.
    uint8_t abyZero[40];
    char szName[32];
};
static_assert(sizeof(InviteByNameMsg) == 73);
static_assert(offsetof(InviteByNameMsg, szName) == 41);

// RecruitPublish (25) and RecruitOwnEntry (26): this head, then the conditions.
struct RecruitEntryHead {
    uint8_t bySubType;
    uint8_t abyZero[16];
    char szName[32];
    // Signed and taken from the wire, so a reader must refuse negative counts as well as ones that
    // run past the message. The conditions start at offset 53.
    int32_t nConditions;
};
static_assert(sizeof(RecruitEntryHead) == 53);
static_assert(offsetof(RecruitEntryHead, szName) == 17 && offsetof(RecruitEntryHead, nConditions) == 49);

// RecruitFirstPage (28) and RecruitPage (30): this head, then the team records.
struct RecruitPageHead {
    uint8_t bySubType;
    uint8_t abyUnread[16];
    int32_t nPageValue; // first page: the number of pages; further page: the page number
    // The records start at offset 25 and differ in length, so they can only be walked in order:
    // the next one begins after the 44-byte head and all the conditions of the current one.
    int32_t nRecords;
};
static_assert(sizeof(RecruitPageHead) == 25);
static_assert(offsetof(RecruitPageHead, nPageValue) == 17 && offsetof(RecruitPageHead, nRecords) == 21);

// One team on a recruit page: this head, then its conditions.
struct RecruitTeamRecordHead {
    // A record has no sub-type byte, as it occurs only inside a page; its offsets count from the
    // record's own start.
    int32_t nTeamId;
    char szName[32];
    int32_t nConditions;
    int32_t nMembers;
};
static_assert(sizeof(RecruitTeamRecordHead) == 44);
static_assert(offsetof(RecruitTeamRecordHead, nConditions) == 36 &&
              offsetof(RecruitTeamRecordHead, nMembers) == 40);

struct RecruitPageRequestMsg {
    uint8_t bySubType;
    uint8_t abyZero[16];
    // Same offset, 17, as nPageValue in the page that comes back.
    int32_t nPage;
};
static_assert(sizeof(RecruitPageRequestMsg) == 21);
static_assert(offsetof(RecruitPageRequestMsg, nPage) == 17);

struct RecruitWithdrawMsg {
    uint8_t bySubType;
    uint8_t abyZero[4];
    int32_t nTeamId;
    uint8_t abyZero2[8];
};
static_assert(sizeof(RecruitWithdrawMsg) == 17);
static_assert(offsetof(RecruitWithdrawMsg, nTeamId) == 5);

// RecruitApply (32) as the module sends it.
struct RecruitApplyMsg {
    uint8_t bySubType;
    // Covers exactly what the received form fills with id, head, profession, level and name: 4 * 4
    // + 32 = 48 bytes. Both forms are therefore 53 bytes with nTeamId at 49, and length alone
    // cannot tell them apart.
    uint8_t abyZero[48];
    int32_t nTeamId;
};
static_assert(sizeof(RecruitApplyMsg) == 53);
static_assert(offsetof(RecruitApplyMsg, nTeamId) == 49);

// RecruitApply (32) as the leader receives it.
struct RecruitApplyInMsg {
    uint8_t bySubType;
    int32_t nApplicantId;
    int32_t nApplicantHead;
    int32_t nProf;
    int32_t nLevel;
    char szName[32];
    int32_t nTeamId;
};
static_assert(sizeof(RecruitApplyInMsg) == 53);
static_assert(offsetof(RecruitApplyInMsg, szName) == 17 && offsetof(RecruitApplyInMsg, nTeamId) == 49);

// The teammate-location query: a message of its own, not framed as a team message.
struct LocationQueryMsg {
    // The message opens with three 16-bit values, not a sub-type byte, so the ids start at offset
    // 6 and the total is 6 + 256 = 262.
    uint16_t nHead1;
    uint16_t nHead2;
    uint16_t nAnswerAction;
    uint8_t abyIds[256];
};
static_assert(sizeof(LocationQueryMsg) == 262);
static_assert(offsetof(LocationQueryMsg, abyIds) == 6);
constexpr uint16_t kLocationAction = 4185;
constexpr int32_t kLocationChannel = 3;

// The location answer, host action 4185: 120 bytes.
constexpr int32_t kLocationAnswerSize = 120;
// The answer has no structure of its own; these offsets count from its first byte, and no
// assertion checks them when they are edited.
constexpr size_t kLocationAnswerLocationOffset = 8;
constexpr size_t kLocationAnswerRoleOffset = 84;

#pragma pack(pop)

// The sandbox's wire schema against the module's declared layouts: the two are written apart on
// purpose, so a change to either that the other did not follow shows here.

#include "sandbox/wire/Schema.h"
#include "team/TeamSnapshot.h"
#include "team/WireLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wire = sandbox::wire;
using wire::Dir;

namespace {

// One expected message, keyed by direction as well as name: "RecruitApply", for example, travels
// both ways with a different struct each way. The sub-type and length come from the module's
// constants and structs, never from the schema under test.
struct LengthCase {
    Dir dir;
    const char* name;
    uint8_t subType;
    size_t length; // the exact length, or the head before the list
};

// Every message of the schema, with the module's sub-type and size for it.
const LengthCase kLengths[] = {
    {Dir::Out, "Invite", kInvite, sizeof(InviteMsg)},
    {Dir::Out, "InviteAnswer", kInviteAnswer, sizeof(InviteAnswerMsg)},
    {Dir::Out, "Apply", kApply, sizeof(ApplyMsg)},
    {Dir::Out, "ApplyAnswer", kApplyAnswer, sizeof(ApplyAnswerMsg)},
    {Dir::Out, "Kick", kKick, sizeof(TeamTargetMsg)},
    {Dir::Out, "Leave", kLeave, sizeof(LeaveMsg)},
    {Dir::Out, "LootRuleProposal", kLootRuleProposal, sizeof(LootRuleProposalMsg)},
    {Dir::Out, "LootRuleVote", kLootRuleVote, sizeof(LootRuleVoteMsg)},
    {Dir::Out, "ChangeLeader", kChangeLeader, sizeof(TeamTargetMsg)},
    {Dir::Out, "TeamStateQuery", kTeamStateQuery, sizeof(TeamStateQueryMsg)},
    {Dir::Out, "InviteByName", kInviteByName, sizeof(InviteByNameMsg)},
    {Dir::Out, "RecruitPublish", kRecruitPublish, sizeof(RecruitEntryHead)},
    {Dir::Out, "RecruitPageRequest", kRecruitPageRequest, sizeof(RecruitPageRequestMsg)},
    {Dir::Out, "RecruitWithdraw", kRecruitWithdraw, sizeof(RecruitWithdrawMsg)},
    {Dir::Out, "RecruitApply", kRecruitApply, sizeof(RecruitApplyMsg)},
    {Dir::Out, "ApplyDetailAnswer", kApplyDetailAnswer, sizeof(ApplyDetailAnswerMsg)},

    {Dir::In, "Invite", kInvite, sizeof(InviteMsg)},
    {Dir::In, "InviteAnswer", kInviteAnswer, sizeof(InviteAnswerMsg)},
    {Dir::In, "Apply", kApply, sizeof(ApplyMsg)},
    {Dir::In, "ApplyAnswer", kApplyAnswer, sizeof(ApplyAnswerMsg)},
    {Dir::In, "Kicked", kKicked, sizeof(MemberEventMsg)},
    {Dir::In, "Left", kLeft, sizeof(MemberEventMsg)},
    {Dir::In, "LootRuleProposal", kLootRuleProposal, sizeof(LootRuleProposalMsg)},
    {Dir::In, "LootRuleResult", kLootRuleResult, sizeof(LootRuleResultMsg)},
    {Dir::In, "LeaderChanged", kLeaderChanged, sizeof(MemberEventMsg)},
    {Dir::In, "TeamInfo", kTeamInfo, sizeof(TeamInfoHead)},
    {Dir::In, "MemberJoined", kMemberJoined, sizeof(MemberRecordMsg)},
    {Dir::In, "TeamStateAnswer", kTeamStateAnswer, sizeof(TeamStateAnswerMsg)},
    {Dir::In, "MemberUpdate", kMemberUpdate, sizeof(MemberRecordMsg)},
    {Dir::In, "TeamDisbanded", kTeamDisbanded, sizeof(TeamDisbandedMsg)},
    {Dir::In, "MemberObjectId", kMemberObjectId, sizeof(MemberObjectIdMsg)},
    {Dir::In, "ServerText", kServerText, sizeof(ServerTextHead)},
    {Dir::In, "RecruitOwnEntry", kRecruitOwnEntry, sizeof(RecruitEntryHead)},
    {Dir::In, "RecruitFirstPage", kRecruitFirstPage, sizeof(RecruitPageHead)},
    {Dir::In, "RecruitPage", kRecruitPage, sizeof(RecruitPageHead)},
    {Dir::In, "RecruitWithdraw", kRecruitWithdraw, sizeof(RecruitWithdrawMsg)},
    {Dir::In, "RecruitApply", kRecruitApply, sizeof(RecruitApplyInMsg)},
};

// Names the message in a failure's trace. The direction is part of it because a name such as
// "Invite" appears in both tables.
std::string Label(Dir dir, std::string_view name) {
    return std::string(dir == Dir::Out ? "out " : "in ") + std::string(name);
}

// The bytes a field takes in its message's head; a list takes none there.
size_t Width(const wire::Field& f) {
    // Inline kinds have a fixed width, and a Zero field carries its own. List kinds fall to the
    // default and count as 0, which lets FieldsTileTheirMessage accept a list that starts exactly
    // where the head ends.
    switch (f.kind) {
    case wire::Kind::U8:
    case wire::Kind::Count8:
        return 1;
    case wire::Kind::Count16:
        return 2;
    case wire::Kind::I32:
    case wire::Kind::Count32:
        return 4;
    case wire::Kind::Object:
        return 8;
    case wire::Kind::Name:
    case wire::Kind::Name31:
        return wire::kNameWidth;
    case wire::Kind::Member:
        return wire::MemberRecord::kSize;
    case wire::Kind::Zero:
        return f.nWidth;
    default:
        return 0;
    }
}

// A body of the message's head followed by n items of its list, with the count field set to n.
std::vector<uint8_t> WithItems(const wire::Message& m, size_t n) {
    // The message must have both a list and a counter, since neither pointer is checked before
    // use. The callers pass TeamInfo, ServerText and RecruitPublish.
    const wire::Field* list = m.List();
    // A list starts where the head ends, so its offset is also the head's size. The items stay
    // zero: these tests look at lengths, not at contents.
    std::vector<uint8_t> body(list->nOffset + wire::ItemSize(list->kind) * n, 0);
    body[0] = m.subType;
    // Only the first byte of the count is written and the rest of a wider count stays zero, so n
    // must be below 256 and the count must be stored low byte first.
    body[m.Counter()->nOffset] = static_cast<uint8_t>(n);
    return body;
}

} // namespace

TEST(WireSchema, HoldsEveryMessageAtTheModulesSubTypeAndSize) {
    for (const LengthCase& c : kLengths) {
        SCOPED_TRACE(Label(c.dir, c.name));
        // A message can be found by name or by sub-type within its direction. Both lookups have to
        // reach the same entry, so comparing the pointers also shows that no other entry answers
        // to that sub-type first.
        const wire::Message* m = wire::Find(c.dir, c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m, wire::Find(c.dir, c.subType));
        EXPECT_EQ(m->subType, c.subType);
        const wire::Field* list = m->List();
        // For a message with a list the table holds the head's size, which must be where the list
        // begins. Whether whole bodies of such messages fit is left to
        // CountedLengthsFollowTheirCount.
        if (list != nullptr) {
            EXPECT_EQ(list->nOffset, c.length);
        } else {
            EXPECT_EQ(m->length.rule, wire::LengthRule::Exact);
            EXPECT_EQ(m->length.nBytes, c.length);
            // One byte longer than the message and filled with the sub-type, so byte 0 is right in
            // each view of it. The three checks then differ in length alone: exact, one byte over
            // and one byte short.
            const std::vector<uint8_t> body(c.length + 1, c.subType);
            EXPECT_TRUE(wire::Fits(*m, std::span(body).first(c.length)));
            EXPECT_FALSE(wire::Fits(*m, body));
            EXPECT_FALSE(wire::Fits(*m, std::span(body).first(c.length - 1)));
        }
    }
    // Each table row was found above and no direction repeats a name, so equal counts mean the
    // schema has no message that the table leaves out. A message added to the schema needs a row
    // in kLengths as well.
    EXPECT_EQ(wire::Messages().size(), std::size(kLengths));
}

TEST(WireSchema, FieldsStandWhereTheModuleHasThem) {
    using M = wire::MemberRecord;
    // The offsets are computed from the module's structs by offsetof, so moving a member there
    // changes the expected value here. A field inside an embedded member record is the sum of two
    // offsets: the record's place in the message and the field's place in the record.
    const struct {
        Dir dir;
        const char* name;
        const char* key;
        size_t offset;
    } cases[] = {
        {Dir::Out, "Invite", "target", offsetof(InviteMsg, nTargetId)},
        {Dir::Out, "InviteAnswer", "inviter", offsetof(InviteAnswerMsg, inviter)},
        {Dir::Out, "InviteAnswer", "name",
         offsetof(InviteAnswerMsg, inviter) + offsetof(TeamMemberInfo, szName)},
        {Dir::Out, "InviteAnswer", "accept", offsetof(InviteAnswerMsg, byAccept)},
        {Dir::Out, "Apply", "name", offsetof(ApplyMsg, szApplicantName)},
        {Dir::Out, "Apply", "target", offsetof(ApplyMsg, nTargetId)},
        {Dir::Out, "ApplyAnswer", "applicant", offsetof(ApplyAnswerMsg, applicant)},
        {Dir::Out, "ApplyAnswer", "head",
         offsetof(ApplyAnswerMsg, applicant) + offsetof(TeamMemberInfo, nHeadKey)},
        {Dir::Out, "ApplyAnswer", "accept", offsetof(ApplyAnswerMsg, byAccept)},
        {Dir::Out, "ApplyDetailAnswer", "prof", offsetof(ApplyDetailAnswerMsg, nProf)},
        {Dir::Out, "ApplyDetailAnswer", "level", offsetof(ApplyDetailAnswerMsg, nLevel)},
        {Dir::Out, "Kick", "target", offsetof(TeamTargetMsg, nTargetId)},
        {Dir::Out, "Leave", "role", offsetof(LeaveMsg, nRoleId)},
        {Dir::Out, "LootRuleProposal", "rule", offsetof(LootRuleProposalMsg, byRule)},
        {Dir::Out, "LootRuleVote", "rule", offsetof(LootRuleVoteMsg, byRule)},
        {Dir::Out, "LootRuleVote", "agree", offsetof(LootRuleVoteMsg, byAgree)},
        {Dir::Out, "TeamStateQuery", "role", offsetof(TeamStateQueryMsg, nRoleId)},
        {Dir::Out, "InviteByName", "name", offsetof(InviteByNameMsg, szName)},
        {Dir::Out, "RecruitPublish", "name", offsetof(RecruitEntryHead, szName)},
        {Dir::Out, "RecruitPublish", "count", offsetof(RecruitEntryHead, nConditions)},
        {Dir::Out, "RecruitPageRequest", "page", offsetof(RecruitPageRequestMsg, nPage)},
        {Dir::Out, "RecruitWithdraw", "team", offsetof(RecruitWithdrawMsg, nTeamId)},
        {Dir::Out, "RecruitApply", "team", offsetof(RecruitApplyMsg, nTeamId)},
        {Dir::In, "Invite", "head", offsetof(InviteMsg, nInviterHead)},
        {Dir::In, "Invite", "name", offsetof(InviteMsg, szInviterName)},
        {Dir::In, "InviteAnswer", "name", kInviteAnswerNameOffset},
        {Dir::In, "ApplyAnswer", "accept", offsetof(ApplyAnswerMsg, byAccept)},
        {Dir::In, "Left", "role", offsetof(MemberEventMsg, nRoleId)},
        {Dir::In, "LootRuleResult", "rule", offsetof(LootRuleResultMsg, byRule)},
        {Dir::In, "LootRuleResult", "ok", offsetof(LootRuleResultMsg, byOutcome)},
        {Dir::In, "TeamInfo", "reason", offsetof(TeamInfoHead, byReason)},
        {Dir::In, "TeamInfo", "rule", offsetof(TeamInfoHead, byLootRule)},
        {Dir::In, "TeamInfo", "leader", offsetof(TeamInfoHead, nLeaderId)},
        {Dir::In, "TeamInfo", "count", offsetof(TeamInfoHead, byCount)},
        {Dir::In, "MemberJoined", "member", offsetof(MemberRecordMsg, member)},
        {Dir::In, "TeamStateAnswer", "state", offsetof(TeamStateAnswerMsg, byState)},
        {Dir::In, "MemberObjectId", "obj", offsetof(MemberObjectIdMsg, nObjIdLow)},
        {Dir::In, "ServerText", "length", offsetof(ServerTextHead, nLength)},
        {Dir::In, "RecruitOwnEntry", "count", offsetof(RecruitEntryHead, nConditions)},
        {Dir::In, "RecruitPage", "page", offsetof(RecruitPageHead, nPageValue)},
        {Dir::In, "RecruitFirstPage", "count", offsetof(RecruitPageHead, nRecords)},
        {Dir::In, "RecruitApply", "name", offsetof(RecruitApplyInMsg, szName)},
        {Dir::In, "RecruitApply", "level", offsetof(RecruitApplyInMsg, nLevel)},
        {Dir::In, "RecruitApply", "team", offsetof(RecruitApplyInMsg, nTeamId)},
    };
    // A row that fails is reported as, for example, "in TeamInfo.leader". A message that is not
    // found ends the whole test, since the pointer is used right after.
    for (const auto& c : cases) {
        SCOPED_TRACE(Label(c.dir, c.name) + "." + c.key);
        const wire::Message* m = wire::Find(c.dir, c.name);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->At(c.key).nOffset, c.offset);
    }

    // The member record is checked by itself because messages embed it and the team list repeats
    // it: one wrong offset here would misread each of those places.
    EXPECT_EQ(M::kRole, offsetof(TeamMemberInfo, nRoleId));
    EXPECT_EQ(M::kObject, offsetof(TeamMemberInfo, nObjIdLow));
    // The schema treats the object id as a single 8-byte field, while the module keeps it as two
    // halves. The high half therefore has to stand 4 bytes after the low one.
    EXPECT_EQ(M::kObject + 4, offsetof(TeamMemberInfo, nObjIdHigh));
    EXPECT_EQ(M::kHead, offsetof(TeamMemberInfo, nHeadKey));
    EXPECT_EQ(M::kName, offsetof(TeamMemberInfo, szName));
    EXPECT_EQ(M::kOnline, offsetof(TeamMemberInfo, bOnline));
    EXPECT_EQ(M::kSize, sizeof(TeamMemberInfo));
    // Width returns this constant for name fields, so the overlap check further down is only as
    // good as this match.
    EXPECT_EQ(wire::kNameWidth, sizeof(TeamMemberInfo::szName));
    EXPECT_EQ(wire::ItemSize(wire::Kind::Members), sizeof(TeamMemberInfo));

    using C = wire::ConditionRecord;
    // Condition records are list items of fixed size. Their size is compared twice, as the
    // record's own constant and as what ItemSize reports, because WithItems builds its bodies from
    // the latter.
    EXPECT_EQ(C::kMinLevel, offsetof(RecruitCondition, nMinLevel));
    EXPECT_EQ(C::kMaxLevel, offsetof(RecruitCondition, nMaxLevel));
    EXPECT_EQ(C::kSize, sizeof(RecruitCondition));
    EXPECT_EQ(wire::ItemSize(wire::Kind::Conditions), sizeof(RecruitCondition));

    using T = wire::TeamRecord;
    // Only the head of a team record is compared; unlike the two records above, no full size is
    // checked for it.
    EXPECT_EQ(T::kName, offsetof(RecruitTeamRecordHead, szName));
    EXPECT_EQ(T::kConditions, offsetof(RecruitTeamRecordHead, nConditions));
    EXPECT_EQ(T::kMembers, offsetof(RecruitTeamRecordHead, nMembers));
    EXPECT_EQ(T::kHeadSize, sizeof(RecruitTeamRecordHead));
}

// Covers the layouts that are not entries of the message table: the location query and answer and
// the team snapshot. The casts turn the module's signed constants into size_t, so both sides of a
// comparison have the same signedness.
TEST(WireSchema, OtherMessagesMatchTheModule) {
    EXPECT_EQ(wire::kTeamMessageType, kTeamMessageType);
    EXPECT_EQ(wire::LocationQuery::kSize, sizeof(LocationQueryMsg));
    EXPECT_EQ(wire::LocationQuery::kIds, offsetof(LocationQueryMsg, abyIds));
    EXPECT_EQ(wire::LocationQuery::kWords[2], kLocationAction);
    EXPECT_EQ(wire::LocationQuery::kMaxIds, static_cast<size_t>(kMaxTeamMembers));
    EXPECT_EQ(wire::LocationAnswer::kAction, kLocationAction);
    EXPECT_EQ(wire::LocationAnswer::kChannel, kLocationChannel);
    EXPECT_EQ(wire::LocationAnswer::kSize, static_cast<size_t>(kLocationAnswerSize));
    EXPECT_EQ(wire::LocationAnswer::kLocation, kLocationAnswerLocationOffset);
    EXPECT_EQ(wire::LocationAnswer::kRole, kLocationAnswerRoleOffset);
    EXPECT_EQ(wire::Snapshot::kSize, TeamSnapshot::kSize);
    // The module names the place where the second part starts, the schema the size of a half. The
    // two agree only if the second part begins right after the first half.
    EXPECT_EQ(wire::Snapshot::kHalfSize, TeamSnapshot::kAfterOffset);
    EXPECT_EQ(wire::Snapshot::kSlots, static_cast<size_t>(kMaxTeamMembers));
}

// The counted lengths accept what the module accepts: a team of two members or more, a text of
// one byte or more, conditions that fill the body.
TEST(WireSchema, CountedLengthsFollowTheirCount) {
    const wire::Message& teamInfo = wire::Get(Dir::In, wire::kTeamInfo);
    // Every count from an empty team to a full one is tried, each with a body that agrees with its
    // count. What decides is the module's minimum length, so a team that is too small has to be
    // refused even though its count is honest.
    for (size_t n = 0; n <= static_cast<size_t>(kMaxTeamMembers); ++n) {
        const std::vector<uint8_t> body = WithItems(teamInfo, n);
        EXPECT_EQ(wire::Fits(teamInfo, body), static_cast<int32_t>(body.size()) >= kTeamInfoMinLength) << n;
    }
    const wire::Message& text = wire::Get(Dir::In, wire::kServerText);
    // An empty text is refused although its length field and its body agree; one byte is enough to
    // pass.
    EXPECT_FALSE(wire::Fits(text, WithItems(text, 0)));
    EXPECT_TRUE(wire::Fits(text, WithItems(text, 1)));

    const wire::Message& publish = wire::Get(Dir::Out, wire::kRecruitPublish);
    std::vector<uint8_t> two = WithItems(publish, 2);
    EXPECT_TRUE(wire::Fits(publish, two));
    // Zero conditions are allowed here, unlike zero bytes of text above.
    EXPECT_TRUE(wire::Fits(publish, WithItems(publish, 0)));
    // The count still says 2, so one stray byte after the second condition makes the body longer
    // than the head plus two records.
    two.push_back(0);
    EXPECT_FALSE(wire::Fits(publish, two));
    std::vector<uint8_t> negative = WithItems(publish, 0);
    // Sets all four bytes of the count to 0xFF, which is -1 as a signed 32-bit number. The body is
    // just the head, and must not pass on account of a negative count.
    std::fill_n(negative.begin() + static_cast<ptrdiff_t>(publish.At("count").nOffset), 4, uint8_t{0xFF});
    EXPECT_FALSE(wire::Fits(publish, negative));

    const wire::Message& page = wire::Get(Dir::In, wire::kRecruitPage);
    // A page is held only to a minimum here: 7 extra bytes after the head pass although the count
    // is zero, while a body one byte short of the head fails.
    EXPECT_TRUE(wire::Fits(page, std::vector<uint8_t>(sizeof(RecruitPageHead) + 7)));
    EXPECT_FALSE(wire::Fits(page, std::vector<uint8_t>(sizeof(RecruitPageHead) - 1)));
}

// Within a message no two fields share a byte, every field lies inside the head, and a list comes
// last with its count before it.
TEST(WireSchema, FieldsTileTheirMessage) {
    for (const wire::Message& m : wire::Messages()) {
        SCOPED_TRACE(Label(m.dir, m.name));
        const wire::Field* list = m.List();
        // The number of bytes the fields may occupy: up to the start of the list, or the full
        // length of a message without one.
        const size_t head = list != nullptr ? list->nOffset : m.length.nBytes;
        // Records who holds each byte of the head: -1 for nobody, 0 for the sub-type, and i + 1
        // for field i. The shift by one keeps the first field apart from the sub-type.
        std::vector<int> owner(head, -1);
        // The sub-type takes byte 0 before any field is looked at, so a field placed at offset 0
        // is reported as an overlap. Using at() makes an empty head throw instead of writing
        // outside the vector.
        owner.at(0) = 0;
        for (size_t i = 0; i < m.fields.size(); ++i) {
            const wire::Field& f = m.fields[i];
            // Has to be an ASSERT: the loop below indexes owner without a bounds check, and a
            // field reaching past the head would write beyond its end.
            ASSERT_LE(f.nOffset + Width(f), head) << f.key;
            for (size_t at = f.nOffset; at < f.nOffset + Width(f); ++at) {
                // On an overlap the failure prints the value already stored, which names the
                // earlier holder: 3, for instance, means the field at index 2.
                EXPECT_EQ(owner[at], -1) << f.key << " at " << at;
                owner[at] = static_cast<int>(i) + 1;
            }
        }
        // A list without a counter could not be measured, and a counter without a list would count
        // nothing, so a message has both or neither.
        EXPECT_EQ(m.Counter() != nullptr, list != nullptr);
    }
}

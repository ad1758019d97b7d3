/*
 * Holds the one table of message layouts, in both directions, and the lookups on it. Each entry of
 * kMessages ties a direction and a sub-type to a name, a length rule and a list of fields with
 * their offsets from the start of the body. Find and Get pick an entry, At, List and Counter pick
 * a field within it, and Fits combines these with ItemCount and ItemSize to decide whether a body
 * has the right length. Offsets that messages share are constants derived from one another, so
 * moving one moves all that follow it.
 */
#include "sandbox/wire/Schema.h"

#include "sandbox/wire/LittleEndian.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace sandbox::wire {

namespace {

using M = MemberRecord;

// Where the records and the fields that several messages share stand.
constexpr size_t kInviteAnswerInviter = 1;
// The answer carries two whole member records back to back, the inviter's and then the answerer's,
// with the accept byte right after them.
constexpr size_t kInviteAnswerAnswerer = kInviteAnswerInviter + M::kSize;
constexpr size_t kInviteAnswerAccept = kInviteAnswerAnswerer + M::kSize;
constexpr size_t kApplyAnswerApplicant = 5;
constexpr size_t kApplyAnswerAccept = kApplyAnswerApplicant + M::kSize;
// The detailed answer is the plain one with prof and level added after the accept byte, so
// everything up to that byte has the same offsets in both.
constexpr size_t kApplyDetailProf = kApplyAnswerAccept + 1;
constexpr size_t kApplyDetailLevel = kApplyDetailProf + 4;
constexpr size_t kRecruitName = 17;
// The name takes bytes 17 to 48, so the count stands at 49 and the conditions begin at 53.
constexpr size_t kRecruitCount = kRecruitName + kNameWidth;
constexpr size_t kRecruitConditions = kRecruitCount + 4;
constexpr size_t kPageValue = 17;
constexpr size_t kPageCount = kPageValue + 4;
// The page value is at 17 and the count at 21, so the teams begin at 25.
constexpr size_t kPageTeams = kPageCount + 4;
// The first field of an invitation or application: role, head and name, then the target.
constexpr size_t kSenderName = 9;
// 9 + 32 = 41: the target follows the full width of the name, however short the name is.
constexpr size_t kSenderTarget = kSenderName + kNameWidth;
constexpr size_t kTeamInfoMembers = 12;
constexpr size_t kInviteByNameName = 41;
// Both ways the same length and the same team id.
constexpr size_t kLootRuleProposalLength = 10;
constexpr size_t kRecruitWithdrawTeam = 5;
constexpr size_t kRecruitWithdrawLength = 17;
constexpr size_t kRecruitApplyTeam = 49;
// 49 + 4 = 53: the team id is the last thing in the message.
constexpr size_t kRecruitApplyLength = kRecruitApplyTeam + 4;

// Zero bytes from the first to the last, both counted.
constexpr Field Zeros(size_t first, size_t last) {
    // Zeros(9, 12) covers four bytes from offset 9. Because both ends count, the callers pass the
    // offset of the next field minus 1.
    return {"", Kind::Zero, first, last - first + 1};
}

// The requests the module sends.

constexpr Field kInviteOut[] = {{"target", Kind::I32, kSenderTarget}, Zeros(1, kSenderTarget - 1)};
// The fields begin at offset 1 here, and no table in the schema lists offset 0. The zero range
// runs up to byte 40, so together with the target it accounts for the rest of the 45 bytes.
constexpr Field kInviteAnswerOut[] = {
    {"inviter", Kind::I32, kInviteAnswerInviter + M::kRole},
    {"obj", Kind::Object, kInviteAnswerInviter + M::kObject},
    {"head", Kind::I32, kInviteAnswerInviter + M::kHead},
    {"name", Kind::Name, kInviteAnswerInviter + M::kName},
    {"online", Kind::I32, kInviteAnswerInviter + M::kOnline},
    {"accept", Kind::U8, kInviteAnswerAccept},
    Zeros(kInviteAnswerAnswerer, kInviteAnswerAccept - 1),
};
// The module leaves bytes 5 to 8 zero, where the server's version of the message has the sender's
// head.
constexpr Field kApplyOut[] = {
    {"applicant", Kind::I32, 1},
    {"name", Kind::Name, kSenderName},
    {"target", Kind::I32, kSenderTarget},
    Zeros(5, kSenderName - 1),
};
// Only role, head, name and accept are filled. The two zero ranges cover the rest of the
// applicant's record: from the object id up to the head, and from the online field up to the
// accept byte.
constexpr Field kApplyAnswerOut[] = {
    {"team", Kind::I32, 1},
    {"applicant", Kind::I32, kApplyAnswerApplicant + M::kRole},
    {"head", Kind::I32, kApplyAnswerApplicant + M::kHead},
    {"name", Kind::Name, kApplyAnswerApplicant + M::kName},
    {"accept", Kind::U8, kApplyAnswerAccept},
    Zeros(kApplyAnswerApplicant + M::kObject, kApplyAnswerApplicant + M::kHead - 1),
    Zeros(kApplyAnswerApplicant + M::kOnline, kApplyAnswerAccept - 1),
};
// Takes the entries of kApplyAnswerOut by index: 0 to 4 are its values, 5 and 6 its zero ranges.
// Adding or reordering entries there means adjusting the indexes here.
constexpr Field kApplyDetailAnswerOut[] = {
    kApplyAnswerOut[0],
    kApplyAnswerOut[1],
    kApplyAnswerOut[2],
    kApplyAnswerOut[3],
    kApplyAnswerOut[4],
    {"prof", Kind::I32, kApplyDetailProf},
    {"level", Kind::I32, kApplyDetailLevel},
    kApplyAnswerOut[5],
    kApplyAnswerOut[6],
};
// Kick and ChangeLeader.
constexpr Field kTeamTargetOut[] = {{"team", Kind::I32, 1}, {"target", Kind::I32, 5}, Zeros(9, 12)};
constexpr Field kLeaveOut[] = {{"team", Kind::I32, 1}, {"role", Kind::I32, 5}};
// The rule is a single byte at 5; the zeros at 6 to 9 fill the message up to its 10 bytes.
constexpr Field kLootRuleProposalOut[] = {{"team", Kind::I32, 1}, {"rule", Kind::U8, 5}, Zeros(6, 9)};
constexpr Field kLootRuleVoteOut[] = {
    {"team", Kind::I32, 1},
    {"role", Kind::I32, 5},
    {"rule", Kind::U8, 9},
    {"agree", Kind::U8, 10},
};
constexpr Field kTeamStateQueryOut[] = {{"role", Kind::I32, 5}, Zeros(1, 4)};
// The length reserves the full 32 bytes for the name, 41 + 32 = 73 in all.
constexpr Field kInviteByNameOut[] = {{"name", Kind::Name31, kInviteByNameName},
                                      Zeros(1, kInviteByNameName - 1)};
constexpr Field kRecruitPublishOut[] = {
    {"name", Kind::Name, kRecruitName},
    {"count", Kind::Count32, kRecruitCount},
    {"conds", Kind::Conditions, kRecruitConditions},
    Zeros(1, kRecruitName - 1),
};
constexpr Field kRecruitPageRequestOut[] = {{"page", Kind::I32, kPageValue}, Zeros(1, kPageValue - 1)};
// The team id sits between two zero ranges, bytes 1 to 4 and 9 to 16, which complete the 17 bytes.
constexpr Field kRecruitWithdrawOut[] = {{"team", Kind::I32, kRecruitWithdrawTeam},
                                         Zeros(1, kRecruitWithdrawTeam - 1),
                                         Zeros(kRecruitWithdrawTeam + 4, kRecruitWithdrawLength - 1)};
constexpr Field kRecruitApplyOut[] = {{"team", Kind::I32, kRecruitApplyTeam},
                                      Zeros(1, kRecruitApplyTeam - 1)};

// The messages the server sends the player.

// Invite and Apply: who sends it.
constexpr Field kSenderIn[] = {
    {"from", Kind::I32, 1},
    {"head", Kind::I32, 5},
    {"name", Kind::Name, kSenderName},
};
// Lists only what the server's messages fill in: of the two records just the answerer's name, the
// second record being the one that the module's own answer leaves zero.
constexpr Field kInviteAnswerIn[] = {{"name", Kind::Name, kInviteAnswerAnswerer + M::kName}};
// The accept byte still stands behind room for a whole member record, though no field here names
// that record.
constexpr Field kApplyAnswerIn[] = {{"team", Kind::I32, 1}, {"accept", Kind::U8, kApplyAnswerAccept}};
// Kicked, Left and LeaderChanged.
constexpr Field kMemberEventIn[] = {{"role", Kind::I32, 5}};
constexpr Field kLootRuleProposalIn[] = {{"team", Kind::I32, 1}, {"rule", Kind::U8, 5}};
// Bytes 1 to 4, where the proposal has its team id, belong to no field here.
constexpr Field kLootRuleResultIn[] = {{"rule", Kind::U8, 5}, {"ok", Kind::U8, 6}};
constexpr Field kTeamInfoIn[] = {
    {"team", Kind::I32, 1},   {"reason", Kind::U8, 5},     {"rule", Kind::U8, 6},
    {"leader", Kind::I32, 7}, {"count", Kind::Count8, 11}, {"members", Kind::Members, kTeamInfoMembers},
};
// MemberJoined and MemberUpdate.
constexpr Field kMemberRecordIn[] = {{"member", Kind::Member, 5}};
constexpr Field kTeamStateAnswerIn[] = {{"role", Kind::I32, 1}, {"state", Kind::U8, 5}};
// The object id fills the 8 bytes from 9 to the end of the 17-byte message.
constexpr Field kMemberObjectIdIn[] = {
    {"team", Kind::I32, 1},
    {"role", Kind::I32, 5},
    {"obj", Kind::Object, 9},
};
// A two-byte count at 1 puts the text at 3.
constexpr Field kServerTextIn[] = {{"length", Kind::Count16, 1}, {"text", Kind::Text, 3}};
constexpr Field kRecruitOwnEntryIn[] = {
    {"name", Kind::Name, kRecruitName},
    {"count", Kind::Count32, kRecruitCount},
    {"conds", Kind::Conditions, kRecruitConditions},
};
constexpr Field kRecruitFirstPageIn[] = {
    {"pages", Kind::I32, kPageValue},
    {"count", Kind::Count32, kPageCount},
    {"teams", Kind::TeamRecords, kPageTeams},
};
constexpr Field kRecruitPageIn[] = {
    {"page", Kind::I32, kPageValue},
    {"count", Kind::Count32, kPageCount},
    {"teams", Kind::TeamRecords, kPageTeams},
};
constexpr Field kRecruitWithdrawIn[] = {{"team", Kind::I32, kRecruitWithdrawTeam}};
// Unlike in Invite and Apply, the name comes after prof and level, at 17 instead of 9, so
// kSenderIn cannot be reused.
constexpr Field kRecruitApplyIn[] = {
    {"from", Kind::I32, 1},   {"head", Kind::I32, 5},   {"prof", Kind::I32, 9},
    {"level", Kind::I32, 13}, {"name", Kind::Name, 17}, {"team", Kind::I32, kRecruitApplyTeam},
};

constexpr Length Exact(size_t bytes) {
    return {LengthRule::Exact, bytes};
}

// 41 + 4 = 45 bytes, the target being the last field.
constexpr size_t kSenderLength = kSenderTarget + 4;
constexpr size_t kMemberEventLength = 9;

// Direction and sub-type together identify an entry, as one sub-type may serve both ways with
// different fields. Find returns the first match, so a second entry with the same pair would never
// be reached. For Counted the number is the smallest size allowed, checked in addition to the
// count. The recruit pages use AtLeast because their team records vary in size, so a count alone
// cannot give the length.
constexpr Message kMessages[] = {
    {Dir::Out, kInvite, "Invite", Exact(kSenderLength), kInviteOut},
    {Dir::Out, kInviteAnswer, "InviteAnswer", Exact(kInviteAnswerAccept + 1), kInviteAnswerOut},
    {Dir::Out, kApply, "Apply", Exact(kSenderLength), kApplyOut},
    {Dir::Out, kApplyAnswer, "ApplyAnswer", Exact(kApplyAnswerAccept + 1), kApplyAnswerOut},
    {Dir::Out, kKick, "Kick", Exact(13), kTeamTargetOut},
    {Dir::Out, kLeave, "Leave", Exact(9), kLeaveOut},
    {Dir::Out, kLootRuleProposal, "LootRuleProposal", Exact(kLootRuleProposalLength), kLootRuleProposalOut},
    {Dir::Out, kLootRuleVote, "LootRuleVote", Exact(11), kLootRuleVoteOut},
    {Dir::Out, kChangeLeader, "ChangeLeader", Exact(13), kTeamTargetOut},
    {Dir::Out, kTeamStateQuery, "TeamStateQuery", Exact(9), kTeamStateQueryOut},
    {Dir::Out, kInviteByName, "InviteByName", Exact(kInviteByNameName + kNameWidth), kInviteByNameOut},
    {Dir::Out,
     kRecruitPublish,
     "RecruitPublish",
     {LengthRule::Counted, kRecruitConditions},
     kRecruitPublishOut},
    {Dir::Out, kRecruitPageRequest, "RecruitPageRequest", Exact(kPageValue + 4), kRecruitPageRequestOut},
    {Dir::Out, kRecruitWithdraw, "RecruitWithdraw", Exact(kRecruitWithdrawLength), kRecruitWithdrawOut},
    {Dir::Out, kRecruitApply, "RecruitApply", Exact(kRecruitApplyLength), kRecruitApplyOut},
    {Dir::Out, kApplyDetailAnswer, "ApplyDetailAnswer", Exact(kApplyDetailLevel + 4), kApplyDetailAnswerOut},

    {Dir::In, kInvite, "Invite", Exact(kSenderLength), kSenderIn},
    {Dir::In, kInviteAnswer, "InviteAnswer", Exact(kInviteAnswerAccept + 1), kInviteAnswerIn},
    {Dir::In, kApply, "Apply", Exact(kSenderLength), kSenderIn},
    {Dir::In, kApplyAnswer, "ApplyAnswer", Exact(kApplyAnswerAccept + 1), kApplyAnswerIn},
    {Dir::In, kKicked, "Kicked", Exact(kMemberEventLength), kMemberEventIn},
    {Dir::In, kLeft, "Left", Exact(kMemberEventLength), kMemberEventIn},
    {Dir::In, kLootRuleProposal, "LootRuleProposal", Exact(kLootRuleProposalLength), kLootRuleProposalIn},
    {Dir::In, kLootRuleResult, "LootRuleResult", Exact(7), kLootRuleResultIn},
    {Dir::In, kLeaderChanged, "LeaderChanged", Exact(kMemberEventLength), kMemberEventIn},
    // A team has two members at least.
    {Dir::In, kTeamInfo, "TeamInfo", {LengthRule::Counted, kTeamInfoMembers + 2 * M::kSize}, kTeamInfoIn},
    {Dir::In, kMemberJoined, "MemberJoined", Exact(5 + M::kSize), kMemberRecordIn},
    {Dir::In, kTeamStateAnswer, "TeamStateAnswer", Exact(6), kTeamStateAnswerIn},
    {Dir::In, kMemberUpdate, "MemberUpdate", Exact(5 + M::kSize), kMemberRecordIn},
    {Dir::In, kTeamDisbanded, "TeamDisbanded", Exact(5), {}},
    {Dir::In, kMemberObjectId, "MemberObjectId", Exact(17), kMemberObjectIdIn},
    // An empty text is no text.
    {Dir::In, kServerText, "ServerText", {LengthRule::Counted, 4}, kServerTextIn},
    {Dir::In,
     kRecruitOwnEntry,
     "RecruitOwnEntry",
     {LengthRule::Counted, kRecruitConditions},
     kRecruitOwnEntryIn},
    {Dir::In, kRecruitFirstPage, "RecruitFirstPage", {LengthRule::AtLeast, kPageTeams}, kRecruitFirstPageIn},
    {Dir::In, kRecruitPage, "RecruitPage", {LengthRule::AtLeast, kPageTeams}, kRecruitPageIn},
    {Dir::In, kRecruitWithdraw, "RecruitWithdraw", Exact(kRecruitWithdrawLength), kRecruitWithdrawIn},
    {Dir::In, kRecruitApply, "RecruitApply", Exact(kRecruitApplyLength), kRecruitApplyIn},
};

} // namespace

// Looks a field up by its key. An unknown key is a mistake in the program, not in the data, so it
// is reported and the process aborts; callers need no null check.
const Field& Message::At(std::string_view key) const {
    const auto field =
        std::find_if(fields.begin(), fields.end(), [key](const Field& f) { return f.key == key; });
    if (field == fields.end()) {
        // The views need not end in a NUL, so their lengths are passed along as the precision,
        // which printf takes as an int.
        std::fprintf(stderr, "wire schema: %.*s has no field '%.*s'\n", static_cast<int>(name.size()),
                     name.data(), static_cast<int>(key.size()), key.data());
        std::abort();
    }
    return *field;
}

const Field* Message::FirstOf(Kind kind) const {
    const auto field =
        std::find_if(fields.begin(), fields.end(), [kind](const Field& f) { return f.kind == kind; });
    return field == fields.end() ? nullptr : &*field;
}

// Finds the field that holds the repeated items, or null when there is none. No entry has more
// than one of these kinds, so the order in which they are tried does not matter.
const Field* Message::List() const {
    for (Kind kind : {Kind::Members, Kind::Conditions, Kind::TeamRecords, Kind::Text}) {
        if (const Field* field = FirstOf(kind)) {
            return field;
        }
    }
    return nullptr;
}

// Pairs with List: gives the field that says how many items there are, whatever its width, or
// null.
const Field* Message::Counter() const {
    for (Kind kind : {Kind::Count8, Kind::Count16, Kind::Count32}) {
        if (const Field* field = FirstOf(kind)) {
            return field;
        }
    }
    return nullptr;
}

std::span<const Message> Messages() {
    return kMessages;
}

// For sub-types that may be unknown, such as a byte taken from a message: the answer is null where
// Get would abort.
const Message* Find(Dir dir, uint8_t subType) {
    const auto* m = std::find_if(std::begin(kMessages), std::end(kMessages),
                                 [&](const Message& x) { return x.dir == dir && x.subType == subType; });
    return m == std::end(kMessages) ? nullptr : m;
}

// The direction is needed here too, as names such as "Invite" occur both ways.
const Message* Find(Dir dir, std::string_view name) {
    const auto* m = std::find_if(std::begin(kMessages), std::end(kMessages),
                                 [&](const Message& x) { return x.dir == dir && x.name == name; });
    return m == std::end(kMessages) ? nullptr : m;
}

// For sub-types that the program itself names, where a missing entry means that the table is
// incomplete.
const Message& Get(Dir dir, SubType subType) {
    const Message* m = Find(dir, subType);
    if (m == nullptr) {
        std::fprintf(stderr, "wire schema: no message of sub-type %d\n", static_cast<int>(subType));
        std::abort();
    }
    return *m;
}

size_t ItemSize(Kind list) {
    switch (list) {
    case Kind::Members:
        return MemberRecord::kSize;
    case Kind::Conditions:
        return ConditionRecord::kSize;
    case Kind::Text:
        return 1;
    // Team records land here too: each holds its own list of conditions, so they have no common
    // size.
    default:
        return 0;
    }
}

int64_t ItemCount(const Message& message, const Reader& body) {
    const Field* count = message.Counter();
    // A message without a counter is treated as Kind::Zero, which falls to the default and counts
    // 0 items.
    switch (count != nullptr ? count->kind : Kind::Zero) {
    case Kind::Count8:
        return body.U8(count->nOffset);
    case Kind::Count16:
        return body.U16(count->nOffset);
    case Kind::Count32:
        // Read as signed, so four bytes of FF give -1, which Fits rejects instead of taking it for
        // a huge count.
        return body.I32(count->nOffset);
    default:
        return 0;
    }
}

bool IsLocationQuery(std::span<const uint8_t> message) {
    using Q = LocationQuery;
    const Reader words(message);
    // The exact size is checked first, as Reader gives 0 for words beyond the end and a short
    // message could otherwise not be told from one holding zeros.
    return message.size() == Q::kSize && words.U16(0) == Q::kWords[0] && words.U16(2) == Q::kWords[1] &&
           words.U16(4) == Q::kWords[2];
}

// Checks the length alone, not the values of the fields or whether the zero ranges hold zeros.
bool Fits(const Message& message, std::span<const uint8_t> body) {
    const size_t size = body.size();
    switch (message.length.rule) {
    case LengthRule::Exact:
        return size == message.length.nBytes;
    case LengthRule::AtLeast:
        return size >= message.length.nBytes;
    case LengthRule::Counted:
        break;
    }
    const Field* list = message.List();
    // The smallest size of each counted message reaches past its counter, so this check also makes
    // sure that the count read below lies wholly inside the body.
    if (size < message.length.nBytes || list == nullptr) {
        return false;
    }
    const int64_t count = ItemCount(message, Reader(body));
    // A server text of 5 bytes needs a body of exactly 3 + 1 * 5 = 8; a byte more or less fails.
    // The sum is done in 64 bits, so even the largest 32-bit count cannot wrap around to a size
    // that matches.
    return count >= 0 &&
           static_cast<int64_t>(list->nOffset) + static_cast<int64_t>(ItemSize(list->kind)) * count ==
               static_cast<int64_t>(size);
}

} // namespace sandbox::wire

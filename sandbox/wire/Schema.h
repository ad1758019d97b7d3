#pragma once

#include "sandbox/wire/Reader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

// The team messages as the sandbox's server reads and writes them: one table that the trace, the
// server and the scenario builders all take their layouts from. It is the sandbox's own reading of
// the wire, kept apart from the module's declarations on purpose, so that a layout the module gets
// wrong shows up against it.
namespace sandbox::wire {

// The message type word in front of every team message the module sends.
constexpr uint16_t kTeamMessageType = 9;

// The member record that stands inside several messages.
struct MemberRecord {
    static constexpr size_t kRole = 0;
    static constexpr size_t kObject = 4;
    static constexpr size_t kHead = 12;
    static constexpr size_t kName = 16;
    static constexpr size_t kOnline = kName + kNameWidth;
    static constexpr size_t kSize = kOnline + 4;
};

// A recruit condition: a profession and its level range.
struct ConditionRecord {
    static constexpr size_t kProf = 0;
    static constexpr size_t kMinLevel = 4;
    static constexpr size_t kMaxLevel = 8;
    static constexpr size_t kSize = 12;
};

// A team on a recruit page: this head, then as many conditions as it counts.
struct TeamRecord {
    static constexpr size_t kTeam = 0;
    static constexpr size_t kName = 4;
    static constexpr size_t kConditions = kName + kNameWidth;
    static constexpr size_t kMembers = kConditions + 4;
    static constexpr size_t kHeadSize = kMembers + 4;
};

// The teammate-location query, a message of its own: three words, then a block of role ids of
// which the leading non-zero ones count.
struct LocationQuery {
    static constexpr size_t kSize = 262;
    static constexpr uint16_t kWords[3] = {5, 5, 4185};
    static constexpr size_t kIds = 6;
    static constexpr size_t kIdSlots = (kSize - kIds) / 4;
    // The module asks for its roster, which has at most this many members.
    static constexpr size_t kMaxIds = 5;
};

// The data of the location answer, host action 4185 on channel 3.
struct LocationAnswer {
    static constexpr uint16_t kAction = LocationQuery::kWords[2];
    static constexpr int32_t kChannel = 3;
    static constexpr size_t kSize = 120;
    static constexpr size_t kLocation = 8;
    static constexpr size_t kRole = 84;
};

// The team snapshot: two halves, before and after the change, each a member count and the
// object ids of as many slots.
struct Snapshot {
    static constexpr size_t kSlots = 5;
    static constexpr size_t kSlotSize = 8;
    static constexpr size_t kHalfSize = 1 + kSlots * kSlotSize;
    static constexpr size_t kSize = 2 * kHalfSize;
};

// Who sends the message: the module (a request the server reads) or the server (a message the
// module receives).
enum class Dir : uint8_t { Out, In };

enum SubType : uint8_t {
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

enum class Kind : uint8_t {
    U8,
    I32,
    Object, // a scene object id: two uint32, low half first
    Name,   // char[32], NUL-padded when shorter
    Name31, // char[32] holding at most 31 bytes: its last byte is always 0
    Member, // a member record
    Zero,   // bytes that are 0; Field::nWidth says how many
    // The number of items of the message's one list, which follows it.
    Count8,
    Count16,
    Count32,
    // The lists: as many items as the count field says, to the end of the body.
    Members,     // member records
    Conditions,  // condition records
    TeamRecords, // team records, each with its conditions
    Text,        // text bytes
};

struct Field {
    std::string_view key;
    Kind kind;
    size_t nOffset;
    size_t nWidth = 0; // Zero only
};

enum class LengthRule : uint8_t {
    Exact,   // nBytes long
    AtLeast, // nBytes long or longer
    // The head up to the list, then as many items as the count field says, and nBytes at least.
    Counted,
};

struct Length {
    LengthRule rule;
    size_t nBytes;
};

struct Message {
    Dir dir;
    SubType subType;
    std::string_view name;
    Length length;
    std::span<const Field> fields;

    // The field under the key; a key the message does not have is a fault of the caller's code,
    // and ends the program.
    const Field& At(std::string_view key) const;
    // The field of that kind, or null.
    const Field* FirstOf(Kind kind) const;
    // The message's list, or null.
    const Field* List() const;
    // The field that counts the list's items, or null.
    const Field* Counter() const;
};

std::span<const Message> Messages();
const Message* Find(Dir dir, uint8_t subType);
const Message* Find(Dir dir, std::string_view name);
// As Find, for a message that is known to be in the table.
const Message& Get(Dir dir, SubType subType);

// The bytes of one item of a list of that kind; 0 for a list of items of varying size.
size_t ItemSize(Kind list);

// The number of items that the message's count field gives, as a signed number (a 32-bit count
// can be negative); 0 for a message without a list.
int64_t ItemCount(const Message& message, const Reader& body);

// True for a whole message that is the teammate-location query.
bool IsLocationQuery(std::span<const uint8_t> message);

// True when the body's length is what the message's rule asks for.
bool Fits(const Message& message, std::span<const uint8_t> body);

} // namespace sandbox::wire

#pragma once

#include "sandbox/wire/Writer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

// The messages the team server sends a player, as typed fields: the server answers with them and
// a scenario's `recv` reads its words into them, and both write the bytes the same way. Texts are
// GBK. A character that a message names by role id is written with its member record as the
// records are when the message is written, not when it was made.
namespace sandbox::wire {

// Where the member records come from when a message is written: the world.
class IMemberRecords {
public:
    virtual MemberFields Record(int32_t role) const = 0;

protected:
    ~IMemberRecords() = default;
};

namespace inbound {

// Who invites or applies: the head and the name of that character's record unless given.
struct Sender {
    // The character's own head and name.
    static Sender Of(int32_t role) { return {role, std::nullopt, std::nullopt}; }

    int32_t from = 0;
    std::optional<int32_t> head;
    std::optional<std::string> name;
};

struct Invite {
    static constexpr SubType kSubType = kInvite;
    Sender sender;
};
struct InviteAnswer {
    static constexpr SubType kSubType = kInviteAnswer;
    std::string name;
};
struct Apply {
    static constexpr SubType kSubType = kApply;
    Sender sender;
};
struct ApplyAnswer {
    static constexpr SubType kSubType = kApplyAnswer;
    int32_t team = 0;
    uint8_t accept = 0;
};
struct Kicked {
    static constexpr SubType kSubType = kKicked;
    int32_t role = 0;
};
struct Left {
    static constexpr SubType kSubType = kLeft;
    int32_t role = 0;
};
struct LootRuleProposal {
    static constexpr SubType kSubType = kLootRuleProposal;
    int32_t team = 0;
    uint8_t rule = 0;
};
struct LootRuleResult {
    static constexpr SubType kSubType = kLootRuleResult;
    uint8_t rule = 0;
    uint8_t ok = 0;
};
struct LeaderChanged {
    static constexpr SubType kSubType = kLeaderChanged;
    int32_t role = 0;
};
struct TeamInfo {
    static constexpr SubType kSubType = kTeamInfo;
    int32_t team = 0;
    uint8_t reason = 0;
    uint8_t rule = 0;
    int32_t leader = 0;
    std::vector<int32_t> members; // role ids, each written as its member record
};
struct MemberJoined {
    static constexpr SubType kSubType = kMemberJoined;
    int32_t role = 0;
};
struct TeamStateAnswer {
    static constexpr SubType kSubType = kTeamStateAnswer;
    int32_t role = 0;
    uint8_t state = 0;
};
struct MemberUpdate {
    static constexpr SubType kSubType = kMemberUpdate;
    int32_t role = 0;
};
struct TeamDisbanded {
    static constexpr SubType kSubType = kTeamDisbanded;
};
struct MemberObjectId {
    static constexpr SubType kSubType = kMemberObjectId;
    int32_t team = 0;
    int32_t role = 0;
    uint32_t objLow = 0;
    uint32_t objHigh = 0;
};
struct ServerText {
    static constexpr SubType kSubType = kServerText;
    std::string text;
};
struct RecruitOwnEntry {
    static constexpr SubType kSubType = kRecruitOwnEntry;
    std::string name;
    std::vector<ConditionFields> conditions;
};
// A team on a recruit page.
struct BoardTeam {
    int32_t team = 0;
    std::string name;
    int32_t members = 0;
    std::vector<ConditionFields> conditions;
};
struct RecruitFirstPage {
    static constexpr SubType kSubType = kRecruitFirstPage;
    int32_t pages = 0;
    std::vector<BoardTeam> teams;
};
struct RecruitPage {
    static constexpr SubType kSubType = kRecruitPage;
    int32_t page = 0;
    std::vector<BoardTeam> teams;
};
struct RecruitWithdraw {
    static constexpr SubType kSubType = kRecruitWithdraw;
    int32_t team = 0;
};
struct RecruitApply {
    static constexpr SubType kSubType = kRecruitApply;
    Sender sender;
    int32_t prof = 0;
    int32_t level = 0;
    int32_t team = 0;
};

// Not a team message: the location answer, handed to the action service as host action 4185 on
// channel 3.
struct Location {
    int32_t role = 0;
    int32_t location = 0;
};

} // namespace inbound

using Inbound =
    std::variant<inbound::Invite, inbound::InviteAnswer, inbound::Apply, inbound::ApplyAnswer,
                 inbound::Kicked, inbound::Left, inbound::LootRuleProposal, inbound::LootRuleResult,
                 inbound::LeaderChanged, inbound::TeamInfo, inbound::MemberJoined, inbound::TeamStateAnswer,
                 inbound::MemberUpdate, inbound::TeamDisbanded, inbound::MemberObjectId, inbound::ServerText,
                 inbound::RecruitOwnEntry, inbound::RecruitFirstPage, inbound::RecruitPage,
                 inbound::RecruitWithdraw, inbound::RecruitApply>;

// The layout of the message in the schema.
const Message& LayoutOf(const Inbound& message);

// The team message's body, its records taken from `records` now.
std::vector<uint8_t> Write(const Inbound& message, const IMemberRecords& records);
// The data of the location answer.
std::vector<uint8_t> Write(const inbound::Location& answer);

// The message as a scenario writes the statement that sends it, for the trace:
// "recv TeamInfo team=601 reason=4 ...", "action 4185 channel=3 loc role=R id=L".
std::string StatementLine(const Inbound& message);
std::string StatementLine(const inbound::Location& answer);

} // namespace sandbox::wire

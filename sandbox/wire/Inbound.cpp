/*
 * Turns a typed server message into the bytes of its body. Write takes the schema entry for the
 * variant's current alternative from LayoutOf and builds a BodyWriter on it; std::visit then picks
 * the WriteFields overload for that alternative, which names single values by the keys of the
 * schema table. Member records are looked up inside these overloads, so a role id turns into a
 * record only at this point. A new alternative of Inbound needs a kSubType, an inbound schema
 * entry and a WriteFields overload.
 */
#include "sandbox/wire/Inbound.h"

#include <type_traits>

namespace sandbox::wire {

namespace {

using namespace inbound;

// Invite and Apply, and the sender of RecruitApply.
void WriteSender(BodyWriter& body, const Sender& sender, const IMemberRecords& records) {
    // Looked up even when both head and name are given, so the records are asked about every
    // sender.
    const MemberFields record = records.Record(sender.from);
    body.I32("from", sender.from);
    // What counts is whether a value was given, not what it is: a given head of 0 or an empty name
    // replaces the record's.
    body.I32("head", sender.head.value_or(record.head));
    body.Name("name", sender.name ? *sender.name : record.name);
}

void WriteFields(BodyWriter& body, const Invite& m, const IMemberRecords& records) {
    WriteSender(body, m.sender, records);
}
void WriteFields(BodyWriter& body, const Apply& m, const IMemberRecords& records) {
    WriteSender(body, m.sender, records);
}
void WriteFields(BodyWriter& body, const InviteAnswer& m, const IMemberRecords&) {
    body.Name("name", m.name);
}
void WriteFields(BodyWriter& body, const ApplyAnswer& m, const IMemberRecords&) {
    body.I32("team", m.team);
    body.U8("accept", m.accept);
}
void WriteFields(BodyWriter& body, const Kicked& m, const IMemberRecords&) {
    body.I32("role", m.role);
}
void WriteFields(BodyWriter& body, const Left& m, const IMemberRecords&) {
    body.I32("role", m.role);
}
void WriteFields(BodyWriter& body, const LeaderChanged& m, const IMemberRecords&) {
    body.I32("role", m.role);
}
void WriteFields(BodyWriter& body, const LootRuleProposal& m, const IMemberRecords&) {
    body.I32("team", m.team);
    body.U8("rule", m.rule);
}
void WriteFields(BodyWriter& body, const LootRuleResult& m, const IMemberRecords&) {
    body.U8("rule", m.rule);
    body.U8("ok", m.ok);
}
void WriteFields(BodyWriter& body, const TeamInfo& m, const IMemberRecords& records) {
    body.I32("team", m.team);
    body.U8("reason", m.reason);
    body.U8("rule", m.rule);
    body.I32("leader", m.leader);
    // Fits accepts the body only if this count agrees with the records that follow and there are
    // at least two of them.
    body.Count(m.members.size());
    for (int32_t role : m.members) {
        body.AppendMember(records.Record(role));
    }
}
void WriteFields(BodyWriter& body, const MemberJoined& m, const IMemberRecords& records) {
    body.Member("member", records.Record(m.role));
}
void WriteFields(BodyWriter& body, const MemberUpdate& m, const IMemberRecords& records) {
    body.Member("member", records.Record(m.role));
}
void WriteFields(BodyWriter& body, const TeamStateAnswer& m, const IMemberRecords&) {
    body.I32("role", m.role);
    body.U8("state", m.state);
}
// Has nothing to add, but std::visit compiles only if every alternative has an overload.
void WriteFields(BodyWriter&, const TeamDisbanded&, const IMemberRecords&) {}
void WriteFields(BodyWriter& body, const MemberObjectId& m, const IMemberRecords&) {
    body.I32("team", m.team);
    body.I32("role", m.role);
    body.Object("obj", m.objLow, m.objHigh);
}
void WriteFields(BodyWriter& body, const ServerText& m, const IMemberRecords&) {
    // The count is in GBK bytes, not characters: two double-byte characters count as 4.
    body.Count(m.text.size());
    body.AppendText(m.text);
}
void WriteFields(BodyWriter& body, const RecruitOwnEntry& m, const IMemberRecords&) {
    body.Name("name", m.name);
    body.Count(m.conditions.size());
    body.AppendConditions(m.conditions);
}
void WritePage(BodyWriter& body, std::string_view pageKey, int32_t pageValue,
               const std::vector<BoardTeam>& teams) {
    // Both page messages share their offsets and differ only in this key, which must be the one in
    // the message's own table.
    body.I32(pageKey, pageValue);
    body.Count(teams.size());
    for (const BoardTeam& team : teams) {
        body.AppendTeamRecord(team.team, team.name, team.members, team.conditions);
    }
}
void WriteFields(BodyWriter& body, const RecruitFirstPage& m, const IMemberRecords&) {
    WritePage(body, "pages", m.pages, m.teams);
}
void WriteFields(BodyWriter& body, const RecruitPage& m, const IMemberRecords&) {
    WritePage(body, "page", m.page, m.teams);
}
void WriteFields(BodyWriter& body, const RecruitWithdraw& m, const IMemberRecords&) {
    body.I32("team", m.team);
}
void WriteFields(BodyWriter& body, const RecruitApply& m, const IMemberRecords& records) {
    WriteSender(body, m.sender, records);
    // In the schema prof and level stand at 9 and 13, before the name at 17, so these calls do not
    // follow the order of the bytes.
    body.I32("prof", m.prof);
    body.I32("level", m.level);
    body.I32("team", m.team);
}

} // namespace

// The sub-type comes from the alternative's type, never from its data. Get aborts when the schema
// has no inbound entry for it; otherwise the reference is to a static table entry and stays valid.
const Message& LayoutOf(const Inbound& message) {
    return std::visit(
        [](const auto& m) -> const Message& { return Get(Dir::In, std::decay_t<decltype(m)>::kSubType); },
        message);
}

std::vector<uint8_t> Write(const Inbound& message, const IMemberRecords& records) {
    BodyWriter body(LayoutOf(message));
    std::visit([&](const auto& m) { WriteFields(body, m, records); }, message);
    return body.Take();
}

std::vector<uint8_t> Write(const Location& answer) {
    using L = LocationAnswer;
    // This answer is no alternative of Inbound and has no schema entry, so its size and offsets
    // come straight from LocationAnswer.
    ByteWriter data(L::kSize);
    data.I32(L::kLocation, answer.location);
    data.I32(L::kRole, answer.role);
    return data.Take();
}

} // namespace sandbox::wire

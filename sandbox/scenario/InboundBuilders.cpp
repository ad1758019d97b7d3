#include "sandbox/scenario/InboundBuilders.h"

#include "sandbox/host/Gbk.h"
#include "sandbox/host/World.h"

#include <algorithm>
#include <array>
#include <string>

namespace sandbox {

namespace {

// The offsets below are the server's reading of the layouts, written out here rather than taken
// from the module's declarations, so that a wrong offset on either side shows in a scenario.
constexpr size_t kNameWidth = 32;
constexpr size_t kMemberRecordSize = 52;
constexpr size_t kConditionSize = 12;
// The location answer of action 4185: location id at 8, role id at 84.
constexpr size_t kLocationAnswerSize = 120;
constexpr size_t kLocationAnswerLocation = 8;
constexpr size_t kLocationAnswerRole = 84;
// Far beyond any team message; it only keeps a typing slip from asking for gigabytes.
constexpr int64_t kMaxPad = 1 << 20;

class Body {
public:
    Body(uint8_t subType, size_t size) : m_Bytes(size, 0) { m_Bytes[0] = subType; }

    void U8(size_t at, uint8_t v) { m_Bytes[at] = v; }
    void U16(size_t at, uint16_t v) {
        m_Bytes[at] = static_cast<uint8_t>(v);
        m_Bytes[at + 1] = static_cast<uint8_t>(v >> 8);
    }
    void U32(size_t at, uint32_t v) {
        for (size_t i = 0; i < 4; ++i) {
            m_Bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
        }
    }
    void I32(size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    // A fixed text field as the member record keeps it: NUL-padded when shorter, all of the
    // field without a NUL when exactly as long, cut when longer.
    void Text(size_t at, std::string_view gbk, size_t width = kNameWidth) {
        std::copy_n(gbk.begin(), std::min(gbk.size(), width), m_Bytes.begin() + static_cast<ptrdiff_t>(at));
    }
    void Bytes(size_t at, std::string_view bytes) { Text(at, bytes, bytes.size()); }
    void Member(size_t at, const TeamMemberInfo& m) {
        I32(at, m.nRoleId);
        U32(at + 4, m.nObjIdLow);
        U32(at + 8, m.nObjIdHigh);
        I32(at + 12, m.nHeadKey);
        Text(at + 16, FixedField(m.szName, sizeof(m.szName)));
        I32(at + 48, m.bOnline);
    }
    // Appends n zero bytes and answers where they start.
    size_t Grow(size_t n) {
        const size_t at = m_Bytes.size();
        m_Bytes.resize(at + n, 0);
        return at;
    }

    std::vector<uint8_t> Take() { return std::move(m_Bytes); }

private:
    std::vector<uint8_t> m_Bytes;
};

using Condition = ConditionValue;

void PutConditions(Body& body, size_t at, const std::vector<Condition>& conditions) {
    for (const Condition& c : conditions) {
        body.I32(at, c.prof);
        body.I32(at + 4, c.minLevel);
        body.I32(at + 8, c.maxLevel);
        at += kConditionSize;
    }
}

// The sender of an invitation or an application: from=R, with the head and the name of that
// character unless head= or name= say otherwise.
struct Sender {
    int32_t role = 0;
    int32_t head = 0;
    std::string name;
};

Sender ReadSender(Arguments& a, World& world) {
    const int32_t role = a.Int32("from").value_or(0);
    const auto head = a.Int32("head", false);
    const auto name = a.Text("name", false);
    const TeamMemberInfo record = world.MemberRecord(role);
    return {role, head.value_or(record.nHeadKey),
            name ? *name : std::string(FixedField(record.szName, sizeof(record.szName)))};
}

// Invite (0) and Apply (2).
std::vector<uint8_t> BuildFromCharacter(uint8_t subType, Arguments& a, World& world) {
    const Sender sender = ReadSender(a, world);
    Body body(subType, 45);
    body.I32(1, sender.role);
    body.I32(5, sender.head);
    body.Text(9, sender.name);
    return body.Take();
}

std::vector<uint8_t> BuildInviteAnswer(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 106);
    body.Text(69, a.Text("name").value_or(""));
    return body.Take();
}

std::vector<uint8_t> BuildApplyAnswer(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 58);
    body.I32(1, a.Int32("team").value_or(0));
    body.U8(57, a.UInt8("accept").value_or(0));
    return body.Take();
}

// Kicked (5), Left (7), LeaderChanged (12).
std::vector<uint8_t> BuildMemberEvent(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 9);
    body.I32(5, a.Int32("role").value_or(0));
    return body.Take();
}

// MemberJoined (14), MemberUpdate (18).
std::vector<uint8_t> BuildMemberRecord(uint8_t subType, Arguments& a, World& world) {
    Body body(subType, 5 + kMemberRecordSize);
    body.Member(5, world.MemberRecord(a.Int32("role").value_or(0)));
    return body.Take();
}

std::vector<uint8_t> BuildLootRuleProposal(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 10);
    body.I32(1, a.Int32("team", false).value_or(0));
    body.U8(5, a.UInt8("rule").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildLootRuleResult(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 7);
    body.U8(5, a.UInt8("rule").value_or(0));
    body.U8(6, a.UInt8("ok").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildTeamInfo(uint8_t subType, Arguments& a, World& world) {
    Body body(subType, 12);
    body.I32(1, a.Int32("team").value_or(0));
    body.U8(5, a.UInt8("reason").value_or(0));
    body.U8(6, a.UInt8("rule").value_or(0));
    body.I32(7, a.Int32("leader").value_or(0));
    const std::vector<std::string_view> members = Split(a.Take("members").value_or(""), ',');
    if (!a.Ok()) {
        return body.Take();
    }
    if (members.size() > 0xFF) {
        a.Fail("a TeamInfo holds at most 255 members");
    }
    body.U8(11, static_cast<uint8_t>(members.size()));
    for (std::string_view member : members) {
        body.Member(body.Grow(kMemberRecordSize),
                    world.MemberRecord(a.ToInt32(member, "members").value_or(0)));
    }
    return body.Take();
}

std::vector<uint8_t> BuildTeamStateAnswer(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 6);
    body.I32(1, a.Int32("role").value_or(0));
    body.U8(5, a.UInt8("state").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildTeamDisbanded(uint8_t subType, Arguments&, World&) {
    return Body(subType, 5).Take();
}

std::vector<uint8_t> BuildMemberObjectId(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 17);
    body.I32(1, a.Int32("team").value_or(0));
    body.I32(5, a.Int32("role").value_or(0));
    const ObjectId id = a.Object("obj").value_or(ObjectId{});
    body.U32(9, id.low);
    body.U32(13, id.high);
    return body.Take();
}

std::vector<uint8_t> BuildServerText(uint8_t subType, Arguments& a, World&) {
    const std::string text = a.Text("text").value_or("");
    if (text.size() > 0xFFFF) {
        a.Fail("a server text has at most 65535 bytes");
    }
    Body body(subType, 3 + text.size());
    body.U16(1, static_cast<uint16_t>(text.size()));
    body.Bytes(3, text);
    return body.Take();
}

std::vector<uint8_t> BuildRecruitOwnEntry(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 53);
    body.Text(17, a.Text("name").value_or(""));
    std::vector<Condition> conditions;
    for (std::string_view text : a.TakeAll("cond")) {
        conditions.push_back(ToCondition(a, text));
    }
    body.I32(49, static_cast<int32_t>(conditions.size()));
    PutConditions(body, body.Grow(kConditionSize * conditions.size()), conditions);
    return body.Take();
}

// RecruitFirstPage (28) and RecruitPage (30): the page value, then every team=ID,NAME,MEMBERS
// [,P:MIN-MAX...] in order as a record of 44 + 12 * conditions bytes.
std::vector<uint8_t> BuildRecruitPage(uint8_t subType, std::string_view pageKey, Arguments& a) {
    Body body(subType, 25);
    body.I32(17, a.Int32(pageKey).value_or(0));
    const std::vector<std::string_view> teams = a.TakeAll("team");
    body.I32(21, static_cast<int32_t>(teams.size()));
    for (std::string_view team : teams) {
        const std::vector<std::string_view> parts = Split(team, ',');
        if (parts.size() < 3) {
            a.Fail("team=" + std::string(team) + " is not ID,NAME,MEMBERS[,P:MIN-MAX...]");
            break;
        }
        std::vector<Condition> conditions;
        for (size_t i = 3; i < parts.size(); ++i) {
            conditions.push_back(ToCondition(a, parts[i]));
        }
        const size_t at = body.Grow(44 + kConditionSize * conditions.size());
        body.I32(at, a.ToInt32(parts[0], "team id").value_or(0));
        body.Text(at + 4, a.ToGbk(parts[1], "team name").value_or(""));
        body.I32(at + 36, static_cast<int32_t>(conditions.size()));
        body.I32(at + 40, a.ToInt32(parts[2], "member count").value_or(0));
        PutConditions(body, at + 44, conditions);
    }
    return body.Take();
}

std::vector<uint8_t> BuildRecruitFirstPage(uint8_t subType, Arguments& a, World&) {
    return BuildRecruitPage(subType, "pages", a);
}

std::vector<uint8_t> BuildRecruitFurtherPage(uint8_t subType, Arguments& a, World&) {
    return BuildRecruitPage(subType, "page", a);
}

std::vector<uint8_t> BuildRecruitWithdraw(uint8_t subType, Arguments& a, World&) {
    Body body(subType, 17);
    body.I32(5, a.Int32("team").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildRecruitApply(uint8_t subType, Arguments& a, World& world) {
    const Sender sender = ReadSender(a, world);
    Body body(subType, 53);
    body.I32(1, sender.role);
    body.I32(5, sender.head);
    body.I32(9, a.Int32("prof").value_or(0));
    body.I32(13, a.Int32("level").value_or(0));
    body.Text(17, sender.name);
    body.I32(49, a.Int32("team", false).value_or(0));
    return body.Take();
}

struct InboundMessage {
    std::string_view name;
    uint8_t subType;
    std::vector<uint8_t> (*build)(uint8_t subType, Arguments& args, World& world);
};

constexpr std::array kInboundMessages = {
    InboundMessage{"Invite", 0, BuildFromCharacter},
    InboundMessage{"InviteAnswer", 1, BuildInviteAnswer},
    InboundMessage{"Apply", 2, BuildFromCharacter},
    InboundMessage{"ApplyAnswer", 3, BuildApplyAnswer},
    InboundMessage{"Kicked", 5, BuildMemberEvent},
    InboundMessage{"Left", 7, BuildMemberEvent},
    InboundMessage{"LootRuleProposal", 8, BuildLootRuleProposal},
    InboundMessage{"LootRuleResult", 10, BuildLootRuleResult},
    InboundMessage{"LeaderChanged", 12, BuildMemberEvent},
    InboundMessage{"TeamInfo", 13, BuildTeamInfo},
    InboundMessage{"MemberJoined", 14, BuildMemberRecord},
    InboundMessage{"TeamStateAnswer", 16, BuildTeamStateAnswer},
    InboundMessage{"MemberUpdate", 18, BuildMemberRecord},
    InboundMessage{"TeamDisbanded", 19, BuildTeamDisbanded},
    InboundMessage{"MemberObjectId", 20, BuildMemberObjectId},
    InboundMessage{"ServerText", 21, BuildServerText},
    InboundMessage{"RecruitOwnEntry", 26, BuildRecruitOwnEntry},
    InboundMessage{"RecruitFirstPage", 28, BuildRecruitFirstPage},
    InboundMessage{"RecruitPage", 30, BuildRecruitFurtherPage},
    InboundMessage{"RecruitWithdraw", 31, BuildRecruitWithdraw},
    InboundMessage{"RecruitApply", 32, BuildRecruitApply},
};

} // namespace

ConditionValue ToCondition(Arguments& a, std::string_view text) {
    const size_t colon = text.find(':');
    const size_t dash = colon == std::string_view::npos ? colon : text.find('-', colon + 2);
    if (dash == std::string_view::npos) {
        a.Fail("'" + std::string(text) + "' is not a condition (P:MIN-MAX)");
        return {};
    }
    return {a.ToInt32(text.substr(0, colon), "profession").value_or(0),
            a.ToInt32(text.substr(colon + 1, dash - colon - 1), "minimum level").value_or(0),
            a.ToInt32(text.substr(dash + 1), "maximum level").value_or(0)};
}

std::optional<ActionValue> BuildAction(Arguments& a) {
    ActionValue action;
    const auto codeWord = a.NextWord("an action code");
    action.code =
        static_cast<uint16_t>(codeWord ? a.ToRange(*codeWord, "action code", 0, 0xFFFF).value_or(0) : 0);
    action.channel = a.Int32("channel", false);
    if (a.Flag("loc")) {
        Body data(0, kLocationAnswerSize);
        data.I32(kLocationAnswerLocation, a.Int32("id").value_or(0));
        data.I32(kLocationAnswerRole, a.Int32("role").value_or(0));
        action.data = data.Take();
    } else {
        action.data = a.Hex("hex").value_or(std::vector<uint8_t>());
    }
    if (!a.Finish()) {
        return std::nullopt;
    }
    return action;
}

std::optional<std::vector<uint8_t>> BuildRecvBody(Arguments& args, World& world) {
    std::vector<uint8_t> body;
    if (auto hex = args.Hex("hex")) {
        body = std::move(*hex);
    } else if (!args.Ok()) {
        return std::nullopt;
    } else if (const auto name = args.NextWord("a team message name or hex=BYTES")) {
        const auto* message = std::find_if(kInboundMessages.begin(), kInboundMessages.end(),
                                           [&](const InboundMessage& m) { return m.name == *name; });
        if (message == kInboundMessages.end()) {
            args.Fail("unknown team message '" + std::string(*name) + "'");
            return std::nullopt;
        }
        body = message->build(message->subType, args, world);
    }

    if (const auto pad = args.Take("pad")) {
        body.resize(body.size() + static_cast<size_t>(args.ToRange(*pad, "pad", 0, kMaxPad).value_or(0)), 0);
    }
    if (const auto cut = args.Take("cut")) {
        const auto n = args.ToRange(*cut, "cut", 0, static_cast<int64_t>(body.size()));
        body.resize(body.size() - static_cast<size_t>(n.value_or(0)));
    }
    if (!args.Finish()) {
        return std::nullopt;
    }
    return body;
}

} // namespace sandbox

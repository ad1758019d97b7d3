#include "sandbox/scenario/InboundBuilders.h"

#include "sandbox/server/ServerMessage.h"

#include "sandbox/host/WireSchema.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/LittleEndian.h"
#include "sandbox/world/World.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sandbox {

namespace {

using wire::Kind;

// Far beyond any team message; it only keeps a typing slip from asking for gigabytes.
constexpr int64_t kMaxPad = 1 << 20;

// Little-endian writes into bytes that are already there.
class Bytes {
public:
    explicit Bytes(size_t size) : m_Bytes(size, 0) {}

    void U8(size_t at, uint8_t v) { m_Bytes[at] = v; }
    void U16(size_t at, uint16_t v) { StoreLittleEndian(m_Bytes.data() + at, v); }
    void U32(size_t at, uint32_t v) { StoreLittleEndian(m_Bytes.data() + at, v); }
    void I32(size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    // A fixed text field: NUL-padded when shorter, all of the field without a NUL when exactly as
    // long, cut when longer.
    void Text(size_t at, std::string_view bytes, size_t width) {
        std::copy_n(bytes.begin(), std::min(bytes.size(), width),
                    m_Bytes.begin() + static_cast<ptrdiff_t>(at));
    }
    void Member(size_t at, const TeamMemberInfo& m) {
        using M = wire::MemberRecord;
        I32(at + M::kRole, m.nRoleId);
        U32(at + M::kObject, m.nObjIdLow);
        U32(at + M::kObject + 4, m.nObjIdHigh);
        I32(at + M::kHead, m.nHeadKey);
        Text(at + M::kName, FixedField(m.szName, sizeof(m.szName)), wire::kNameWidth);
        I32(at + M::kOnline, m.bOnline);
    }
    void Conditions(size_t at, const std::vector<ConditionValue>& conditions) {
        using C = wire::ConditionRecord;
        for (const ConditionValue& c : conditions) {
            I32(at + C::kProf, c.prof);
            I32(at + C::kMinLevel, c.minLevel);
            I32(at + C::kMaxLevel, c.maxLevel);
            at += C::kSize;
        }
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

// The body of one message, written field by field under the names the wire schema gives them: its
// head first, then the items of its list appended one after the other.
class Body {
public:
    explicit Body(const wire::Message& layout) : m_Layout(layout), m_Bytes(HeadSize(layout)) {
        m_Bytes.U8(0, layout.subType);
    }

    void U8(std::string_view key, uint8_t v) { m_Bytes.U8(At(key, Kind::U8), v); }
    void I32(std::string_view key, int32_t v) { m_Bytes.I32(At(key, Kind::I32), v); }
    void Object(std::string_view key, ObjectId id) {
        const size_t at = At(key, Kind::Object);
        m_Bytes.U32(at, id.low);
        m_Bytes.U32(at + 4, id.high);
    }
    void Name(std::string_view key, std::string_view gbk) {
        m_Bytes.Text(At(key, Kind::Name), gbk, wire::kNameWidth);
    }
    void Member(std::string_view key, const TeamMemberInfo& m) { m_Bytes.Member(At(key, Kind::Member), m); }
    // The number of items of the list, in the width of the message's count field.
    void Count(size_t n) {
        const wire::Field* counter = m_Layout.Counter();
        if (counter == nullptr) {
            Misread("its count");
        }
        const wire::Field& count = *counter;
        switch (count.kind) {
        case Kind::Count8:
            m_Bytes.U8(count.nOffset, static_cast<uint8_t>(n));
            break;
        case Kind::Count16:
            m_Bytes.U16(count.nOffset, static_cast<uint16_t>(n));
            break;
        case Kind::Count32:
            m_Bytes.I32(count.nOffset, static_cast<int32_t>(n));
            break;
        default:
            Misread("count");
        }
    }

    void AppendMember(const TeamMemberInfo& m) {
        Expect(Kind::Members);
        m_Bytes.Member(m_Bytes.Grow(wire::MemberRecord::kSize), m);
    }
    void AppendConditions(const std::vector<ConditionValue>& conditions) {
        Expect(Kind::Conditions);
        m_Bytes.Conditions(m_Bytes.Grow(wire::ConditionRecord::kSize * conditions.size()), conditions);
    }
    void AppendText(std::string_view bytes) {
        Expect(Kind::Text);
        m_Bytes.Text(m_Bytes.Grow(bytes.size()), bytes, bytes.size());
    }
    void AppendTeamRecord(int32_t teamId, std::string_view gbk, int32_t members,
                          const std::vector<ConditionValue>& conditions) {
        using T = wire::TeamRecord;
        Expect(Kind::TeamRecords);
        const size_t at = m_Bytes.Grow(T::kHeadSize + wire::ConditionRecord::kSize * conditions.size());
        m_Bytes.I32(at + T::kTeam, teamId);
        m_Bytes.Text(at + T::kName, gbk, wire::kNameWidth);
        m_Bytes.I32(at + T::kConditions, static_cast<int32_t>(conditions.size()));
        m_Bytes.I32(at + T::kMembers, members);
        m_Bytes.Conditions(at + T::kHeadSize, conditions);
    }

    std::vector<uint8_t> Take() { return m_Bytes.Take(); }

private:
    // A message with a list starts as its head; the others have their one length.
    static size_t HeadSize(const wire::Message& layout) {
        const wire::Field* list = layout.List();
        return list != nullptr ? list->nOffset : layout.length.nBytes;
    }
    size_t At(std::string_view key, Kind kind) const {
        const wire::Field& field = m_Layout.At(key);
        if (field.kind != kind) {
            Misread(key);
        }
        return field.nOffset;
    }
    void Expect(Kind list) const {
        if (m_Layout.List() == nullptr || m_Layout.List()->kind != list) {
            Misread("its list");
        }
    }
    [[noreturn]] void Misread(std::string_view what) const {
        std::fprintf(stderr, "recv: %.*s is built with another kind for %.*s\n",
                     static_cast<int>(m_Layout.name.size()), m_Layout.name.data(),
                     static_cast<int>(what.size()), what.data());
        std::abort();
    }

    const wire::Message& m_Layout;
    Bytes m_Bytes;
};

using Condition = ConditionValue;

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

// Invite and Apply.
std::vector<uint8_t> BuildFromCharacter(const wire::Message& m, Arguments& a, World& world) {
    const Sender sender = ReadSender(a, world);
    Body body(m);
    body.I32("from", sender.role);
    body.I32("head", sender.head);
    body.Name("name", sender.name);
    return body.Take();
}

std::vector<uint8_t> BuildInviteAnswer(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.Name("name", a.Text("name").value_or(""));
    return body.Take();
}

std::vector<uint8_t> BuildApplyAnswer(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("team", a.Int32("team").value_or(0));
    body.U8("accept", a.UInt8("accept").value_or(0));
    return body.Take();
}

// Kicked, Left and LeaderChanged.
std::vector<uint8_t> BuildMemberEvent(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("role", a.Int32("role").value_or(0));
    return body.Take();
}

// MemberJoined and MemberUpdate.
std::vector<uint8_t> BuildMemberRecord(const wire::Message& m, Arguments& a, World& world) {
    Body body(m);
    body.Member("member", world.MemberRecord(a.Int32("role").value_or(0)));
    return body.Take();
}

std::vector<uint8_t> BuildLootRuleProposal(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("team", a.Int32("team", false).value_or(0));
    body.U8("rule", a.UInt8("rule").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildLootRuleResult(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.U8("rule", a.UInt8("rule").value_or(0));
    body.U8("ok", a.UInt8("ok").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildTeamInfo(const wire::Message& m, Arguments& a, World& world) {
    Body body(m);
    body.I32("team", a.Int32("team").value_or(0));
    body.U8("reason", a.UInt8("reason").value_or(0));
    body.U8("rule", a.UInt8("rule").value_or(0));
    body.I32("leader", a.Int32("leader").value_or(0));
    const std::vector<std::string_view> members = Split(a.Take("members").value_or(""), ',');
    if (!a.Ok()) {
        return body.Take();
    }
    if (members.size() > 0xFF) {
        a.Fail("a TeamInfo holds at most 255 members");
    }
    body.Count(members.size());
    for (std::string_view member : members) {
        body.AppendMember(world.MemberRecord(a.ToInt32(member, "members").value_or(0)));
    }
    return body.Take();
}

std::vector<uint8_t> BuildTeamStateAnswer(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("role", a.Int32("role").value_or(0));
    body.U8("state", a.UInt8("state").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildTeamDisbanded(const wire::Message& m, Arguments&, World&) {
    return Body(m).Take();
}

std::vector<uint8_t> BuildMemberObjectId(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("team", a.Int32("team").value_or(0));
    body.I32("role", a.Int32("role").value_or(0));
    body.Object("obj", a.Object("obj").value_or(ObjectId{}));
    return body.Take();
}

std::vector<uint8_t> BuildServerText(const wire::Message& m, Arguments& a, World&) {
    const std::string text = a.Text("text").value_or("");
    if (text.size() > 0xFFFF) {
        a.Fail("a server text has at most 65535 bytes");
    }
    Body body(m);
    body.Count(text.size());
    body.AppendText(text);
    return body.Take();
}

std::vector<uint8_t> BuildRecruitOwnEntry(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.Name("name", a.Text("name").value_or(""));
    std::vector<Condition> conditions;
    for (std::string_view text : a.TakeAll("cond")) {
        conditions.push_back(ToCondition(a, text));
    }
    body.Count(conditions.size());
    body.AppendConditions(conditions);
    return body.Take();
}

// RecruitFirstPage and RecruitPage: the page value, then every team=ID,NAME,MEMBERS
// [,P:MIN-MAX...] in order as a team record and its conditions.
std::vector<uint8_t> BuildRecruitPage(const wire::Message& m, std::string_view pageKey, Arguments& a) {
    Body body(m);
    body.I32(pageKey, a.Int32(pageKey).value_or(0));
    const std::vector<std::string_view> teams = a.TakeAll("team");
    body.Count(teams.size());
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
        const int32_t id = a.ToInt32(parts[0], "team id").value_or(0);
        const std::string name = a.ToGbk(parts[1], "team name").value_or("");
        body.AppendTeamRecord(id, name, a.ToInt32(parts[2], "member count").value_or(0), conditions);
    }
    return body.Take();
}

std::vector<uint8_t> BuildRecruitFirstPage(const wire::Message& m, Arguments& a, World&) {
    return BuildRecruitPage(m, "pages", a);
}

std::vector<uint8_t> BuildRecruitFurtherPage(const wire::Message& m, Arguments& a, World&) {
    return BuildRecruitPage(m, "page", a);
}

std::vector<uint8_t> BuildRecruitWithdraw(const wire::Message& m, Arguments& a, World&) {
    Body body(m);
    body.I32("team", a.Int32("team").value_or(0));
    return body.Take();
}

std::vector<uint8_t> BuildRecruitApply(const wire::Message& m, Arguments& a, World& world) {
    const Sender sender = ReadSender(a, world);
    Body body(m);
    body.I32("from", sender.role);
    body.I32("head", sender.head);
    body.I32("prof", a.Int32("prof").value_or(0));
    body.I32("level", a.Int32("level").value_or(0));
    body.Name("name", sender.name);
    body.I32("team", a.Int32("team", false).value_or(0));
    return body.Take();
}

// The builder of each message the server can send; its name and sub-type are the wire schema's.
struct InboundMessage {
    wire::SubType subType;
    std::vector<uint8_t> (*build)(const wire::Message& layout, Arguments& args, World& world);
};

constexpr std::array kInboundMessages = {
    InboundMessage{wire::kInvite, BuildFromCharacter},
    InboundMessage{wire::kInviteAnswer, BuildInviteAnswer},
    InboundMessage{wire::kApply, BuildFromCharacter},
    InboundMessage{wire::kApplyAnswer, BuildApplyAnswer},
    InboundMessage{wire::kKicked, BuildMemberEvent},
    InboundMessage{wire::kLeft, BuildMemberEvent},
    InboundMessage{wire::kLootRuleProposal, BuildLootRuleProposal},
    InboundMessage{wire::kLootRuleResult, BuildLootRuleResult},
    InboundMessage{wire::kLeaderChanged, BuildMemberEvent},
    InboundMessage{wire::kTeamInfo, BuildTeamInfo},
    InboundMessage{wire::kMemberJoined, BuildMemberRecord},
    InboundMessage{wire::kTeamStateAnswer, BuildTeamStateAnswer},
    InboundMessage{wire::kMemberUpdate, BuildMemberRecord},
    InboundMessage{wire::kTeamDisbanded, BuildTeamDisbanded},
    InboundMessage{wire::kMemberObjectId, BuildMemberObjectId},
    InboundMessage{wire::kServerText, BuildServerText},
    InboundMessage{wire::kRecruitOwnEntry, BuildRecruitOwnEntry},
    InboundMessage{wire::kRecruitFirstPage, BuildRecruitFirstPage},
    InboundMessage{wire::kRecruitPage, BuildRecruitFurtherPage},
    InboundMessage{wire::kRecruitWithdraw, BuildRecruitWithdraw},
    InboundMessage{wire::kRecruitApply, BuildRecruitApply},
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
        using L = wire::LocationAnswer;
        Bytes data(L::kSize);
        data.I32(L::kLocation, a.Int32("id").value_or(0));
        data.I32(L::kRole, a.Int32("role").value_or(0));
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
        const wire::Message* layout = wire::Find(wire::Dir::In, *name);
        const auto* message =
            std::find_if(kInboundMessages.begin(), kInboundMessages.end(), [&](const InboundMessage& m) {
                return layout != nullptr && m.subType == layout->subType;
            });
        if (message == kInboundMessages.end()) {
            args.Fail("unknown team message '" + std::string(*name) + "'");
            return std::nullopt;
        }
        body = message->build(*layout, args, world);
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

namespace {

// The words of the statement that the message is written as, after its keyword.
std::vector<Word> StatementWords(const ServerMessage& message) {
    std::vector<Word> words{{message.Head(), "", ""}};
    for (const ServerMessage::Word& w : message.Words()) {
        words.push_back(w.key.empty() ? Word{w.value, "", ""} : Word{w.key + "=" + w.value, w.key, w.value});
    }
    return words;
}

} // namespace

BuiltAnswer BuildServerAnswer(const ServerMessage& message, World& world) {
    const std::vector<Word> words = StatementWords(message);
    Arguments a(words, 0);
    BuiltAnswer built;
    if (message.GetKind() == ServerMessage::Kind::TeamMessage) {
        built.body = BuildRecvBody(a, world);
    } else {
        built.action = BuildAction(a);
    }
    if (!a.Ok()) {
        built.failure = a.Failure();
        built.body.reset();
        built.action.reset();
    }
    return built;
}

} // namespace sandbox

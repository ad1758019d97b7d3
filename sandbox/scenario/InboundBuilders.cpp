#include "sandbox/scenario/InboundBuilders.h"

#include "sandbox/server/WorldRecords.h"
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Inbound.h"
#include "sandbox/wire/LittleEndian.h"
#include "sandbox/wire/Schema.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/NearestWord.h"

#include <algorithm>
#include <array>
#include <string>

namespace sandbox {

namespace {

namespace in = wire::inbound;

// Far beyond any team message; it only keeps a typing slip from asking for gigabytes.
constexpr int64_t kMaxPad = 1 << 20;

// The sender of an invitation or an application: from=R, with the head and the name of that
// character unless head= or name= say otherwise.
in::Sender ReadSender(Arguments& a) {
    in::Sender sender;
    sender.from = a.Int32("from").value_or(0);
    sender.head = a.Int32("head", false);
    sender.name = a.Text("name", false);
    return sender;
}

std::vector<wire::ConditionFields> ReadConditions(Arguments& a, const std::vector<std::string_view>& texts) {
    std::vector<wire::ConditionFields> conditions;
    for (std::string_view text : texts) {
        const ConditionValue c = ToCondition(a, text);
        conditions.push_back({c.prof, c.minLevel, c.maxLevel});
    }
    return conditions;
}

wire::Inbound ReadInvite(Arguments& a) {
    return in::Invite{ReadSender(a)};
}

wire::Inbound ReadApply(Arguments& a) {
    return in::Apply{ReadSender(a)};
}

wire::Inbound ReadInviteAnswer(Arguments& a) {
    return in::InviteAnswer{.name = a.Text("name").value_or("")};
}

wire::Inbound ReadApplyAnswer(Arguments& a) {
    in::ApplyAnswer m;
    m.team = a.Int32("team").value_or(0);
    m.accept = a.UInt8("accept").value_or(0);
    return m;
}

wire::Inbound ReadKicked(Arguments& a) {
    return in::Kicked{.role = a.Int32("role").value_or(0)};
}

wire::Inbound ReadLeft(Arguments& a) {
    return in::Left{.role = a.Int32("role").value_or(0)};
}

wire::Inbound ReadLeaderChanged(Arguments& a) {
    return in::LeaderChanged{.role = a.Int32("role").value_or(0)};
}

wire::Inbound ReadMemberJoined(Arguments& a) {
    return in::MemberJoined{.role = a.Int32("role").value_or(0)};
}

wire::Inbound ReadMemberUpdate(Arguments& a) {
    return in::MemberUpdate{.role = a.Int32("role").value_or(0)};
}

wire::Inbound ReadLootRuleProposal(Arguments& a) {
    in::LootRuleProposal m;
    m.team = a.Int32("team", false).value_or(0);
    m.rule = a.UInt8("rule").value_or(0);
    return m;
}

wire::Inbound ReadLootRuleResult(Arguments& a) {
    in::LootRuleResult m;
    m.rule = a.UInt8("rule").value_or(0);
    m.ok = a.UInt8("ok").value_or(0);
    return m;
}

wire::Inbound ReadTeamInfo(Arguments& a) {
    in::TeamInfo m;
    m.team = a.Int32("team").value_or(0);
    m.reason = a.UInt8("reason").value_or(0);
    m.rule = a.UInt8("rule").value_or(0);
    m.leader = a.Int32("leader").value_or(0);
    const std::vector<std::string_view> members = Split(a.Take("members").value_or(""), ',');
    if (!a.Ok()) {
        return m;
    }
    if (members.size() > 0xFF) {
        a.Fail("a TeamInfo holds at most 255 members");
    }
    for (std::string_view member : members) {
        m.members.push_back(a.ToInt32(member, "members").value_or(0));
    }
    return m;
}

wire::Inbound ReadTeamStateAnswer(Arguments& a) {
    in::TeamStateAnswer m;
    m.role = a.Int32("role").value_or(0);
    m.state = a.UInt8("state").value_or(0);
    return m;
}

wire::Inbound ReadTeamDisbanded(Arguments&) {
    return in::TeamDisbanded{};
}

wire::Inbound ReadMemberObjectId(Arguments& a) {
    in::MemberObjectId m;
    m.team = a.Int32("team").value_or(0);
    m.role = a.Int32("role").value_or(0);
    const ObjectId id = a.Object("obj").value_or(ObjectId{});
    m.objLow = id.low;
    m.objHigh = id.high;
    return m;
}

wire::Inbound ReadServerText(Arguments& a) {
    std::string text = a.Text("text").value_or("");
    if (text.size() > 0xFFFF) {
        a.Fail("a server text has at most 65535 bytes");
    }
    return in::ServerText{.text = std::move(text)};
}

wire::Inbound ReadRecruitOwnEntry(Arguments& a) {
    in::RecruitOwnEntry m;
    m.name = a.Text("name").value_or("");
    m.conditions = ReadConditions(a, a.TakeAll("cond"));
    return m;
}

// RecruitFirstPage and RecruitPage: the page value, then every team=ID,NAME,MEMBERS
// [,P:MIN-MAX...] in order as a team record and its conditions.
std::vector<in::BoardTeam> ReadBoardTeams(Arguments& a) {
    std::vector<in::BoardTeam> teams;
    for (std::string_view team : a.TakeAll("team")) {
        const std::vector<std::string_view> parts = Split(team, ',');
        if (parts.size() < 3) {
            a.Fail("team=" + std::string(team) + " is not ID,NAME,MEMBERS[,P:MIN-MAX...]");
            break;
        }
        const std::vector<std::string_view> conditions(parts.begin() + 3, parts.end());
        in::BoardTeam record;
        record.conditions = ReadConditions(a, conditions);
        record.team = a.ToInt32(parts[0], "team id").value_or(0);
        record.name = a.ToGbk(parts[1], "team name").value_or("");
        record.members = a.ToInt32(parts[2], "member count").value_or(0);
        teams.push_back(std::move(record));
    }
    return teams;
}

wire::Inbound ReadRecruitFirstPage(Arguments& a) {
    in::RecruitFirstPage m;
    m.pages = a.Int32("pages").value_or(0);
    m.teams = ReadBoardTeams(a);
    return m;
}

wire::Inbound ReadRecruitPage(Arguments& a) {
    in::RecruitPage m;
    m.page = a.Int32("page").value_or(0);
    m.teams = ReadBoardTeams(a);
    return m;
}

wire::Inbound ReadRecruitWithdraw(Arguments& a) {
    return in::RecruitWithdraw{.team = a.Int32("team").value_or(0)};
}

wire::Inbound ReadRecruitApply(Arguments& a) {
    in::RecruitApply m;
    m.sender = ReadSender(a);
    m.prof = a.Int32("prof").value_or(0);
    m.level = a.Int32("level").value_or(0);
    m.team = a.Int32("team", false).value_or(0);
    return m;
}

// The reader of each message the server can send; its name and sub-type are the wire schema's.
struct InboundStatement {
    wire::SubType subType;
    wire::Inbound (*read)(Arguments& args);
};

constexpr std::array kInboundStatements = {
    InboundStatement{wire::kInvite, ReadInvite},
    InboundStatement{wire::kInviteAnswer, ReadInviteAnswer},
    InboundStatement{wire::kApply, ReadApply},
    InboundStatement{wire::kApplyAnswer, ReadApplyAnswer},
    InboundStatement{wire::kKicked, ReadKicked},
    InboundStatement{wire::kLeft, ReadLeft},
    InboundStatement{wire::kLootRuleProposal, ReadLootRuleProposal},
    InboundStatement{wire::kLootRuleResult, ReadLootRuleResult},
    InboundStatement{wire::kLeaderChanged, ReadLeaderChanged},
    InboundStatement{wire::kTeamInfo, ReadTeamInfo},
    InboundStatement{wire::kMemberJoined, ReadMemberJoined},
    InboundStatement{wire::kTeamStateAnswer, ReadTeamStateAnswer},
    InboundStatement{wire::kMemberUpdate, ReadMemberUpdate},
    InboundStatement{wire::kTeamDisbanded, ReadTeamDisbanded},
    InboundStatement{wire::kMemberObjectId, ReadMemberObjectId},
    InboundStatement{wire::kServerText, ReadServerText},
    InboundStatement{wire::kRecruitOwnEntry, ReadRecruitOwnEntry},
    InboundStatement{wire::kRecruitFirstPage, ReadRecruitFirstPage},
    InboundStatement{wire::kRecruitPage, ReadRecruitPage},
    InboundStatement{wire::kRecruitWithdraw, ReadRecruitWithdraw},
    InboundStatement{wire::kRecruitApply, ReadRecruitApply},
};

} // namespace

std::optional<ActionValue> BuildAction(Arguments& a) {
    ActionValue action;
    const auto codeWord = a.NextWord("an action code");
    action.code =
        static_cast<uint16_t>(codeWord ? a.ToRange(*codeWord, "action code", 0, 0xFFFF).value_or(0) : 0);
    action.channel = a.Int32("channel", false);
    if (a.Flag("loc")) {
        wire::inbound::Location answer;
        answer.location = a.Int32("id").value_or(0);
        answer.role = a.Int32("role").value_or(0);
        action.data = wire::Write(answer);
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
        const auto* statement = std::find_if(
            kInboundStatements.begin(), kInboundStatements.end(),
            [&](const InboundStatement& m) { return layout != nullptr && m.subType == layout->subType; });
        if (statement == kInboundStatements.end()) {
            std::vector<std::string_view> names;
            for (const InboundStatement& known : kInboundStatements) {
                names.push_back(wire::Get(wire::Dir::In, known.subType).name);
            }
            args.Fail("unknown team message '" + std::string(*name) + "'" + DidYouMean(*name, names));
            return std::nullopt;
        }
        const wire::Inbound message = statement->read(args);
        if (args.Ok()) {
            body = wire::Write(message, WorldRecords(world));
        }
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

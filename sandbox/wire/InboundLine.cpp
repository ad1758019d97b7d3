// The trace line of a message the server sends: the statement a scenario writes for it.
#include "sandbox/text/Gbk.h"
#include "sandbox/wire/Inbound.h"

namespace sandbox::wire {

namespace {

using namespace inbound;

// The words after the message's name, each " key=value".
class Words {
public:
    // Taking int64_t makes the uint8_t fields print as numbers, not as characters: an accept of 1
    // gives " accept=1".
    Words& Add(std::string_view key, int64_t value) { return Add(key, std::to_string(value)); }
    Words& Add(std::string_view key, std::string_view value) {
        // Each word brings its own leading space, so the result can follow the message's name
        // directly, and a message without words leaves no trailing space.
        m_Line += ' ';
        m_Line += key;
        m_Line += '=';
        m_Line += value;
        return *this;
    }
    // A text in double quotes with \" and \\, in UTF-8 as a scenario writes it.
    Words& AddText(std::string_view key, std::string_view gbk) { return Add(key, QuoteText(Utf8(gbk))); }
    // Moves the line out, so it is called once, after the last word has been added.
    std::string Take() { return std::move(m_Line); }

    // The world's texts came from a scenario's UTF-8, so they convert back.
    static std::string Utf8(std::string_view gbk) { return GbkToUtf8(gbk).value_or("?"); }

private:
    std::string m_Line;
};

// A condition with prof 3 and levels 10 to 20 gives "3:10-20".
std::string ConditionText(const ConditionFields& c) {
    return std::to_string(c.prof) + ":" + std::to_string(c.minLevel) + "-" + std::to_string(c.maxLevel);
}

std::string Roles(const std::vector<int32_t>& roles) {
    std::string text;
    for (int32_t role : roles) {
        // The text is empty only before the first role, so the comma goes between roles and never
        // in front: 7 and 9 give "7,9". An empty list gives an empty string, and its word is then
        // just "members=".
        text += (text.empty() ? "" : ",") + std::to_string(role);
    }
    return text;
}

// Prints head and name only when they were given. The byte writer fills a missing one from the
// member record, so leaving the word out keeps "use the record" apart from a given value that
// happens to equal it.
void AddSender(Words& w, const Sender& s) {
    w.Add("from", s.from);
    if (s.head) {
        w.Add("head", *s.head);
    }
    if (s.name) {
        w.AddText("name", *s.name);
    }
}

// A board team as ID,NAME,MEMBERS[,P:MIN-MAX...].
void AddPage(Words& w, std::string_view pageKey, int32_t pageValue, const std::vector<BoardTeam>& teams) {
    w.Add(pageKey, pageValue);
    for (const BoardTeam& team : teams) {
        // Team 601 named Foo with 3 members and one condition gives "601,Foo,3,2:10-20". The name
        // stands here without the quotes that AddText would put around it.
        std::string record =
            std::to_string(team.team) + "," + Words::Utf8(team.name) + "," + std::to_string(team.members);
        for (const ConditionFields& c : team.conditions) {
            record += "," + ConditionText(c);
        }
        // Every team gets its own "team" word, in page order. The number of teams is not printed,
        // as the words themselves show it.
        w.Add("team", record);
    }
}

// One AddWords overload per alternative of Inbound, chosen by std::visit in StatementLine; without
// one for some alternative the visit does not compile.
void AddWords(Words& w, const Invite& m) {
    AddSender(w, m.sender);
}
void AddWords(Words& w, const Apply& m) {
    AddSender(w, m.sender);
}
void AddWords(Words& w, const InviteAnswer& m) {
    w.AddText("name", m.name);
}
void AddWords(Words& w, const ApplyAnswer& m) {
    w.Add("team", m.team).Add("accept", m.accept);
}
void AddWords(Words& w, const Kicked& m) {
    w.Add("role", m.role);
}
void AddWords(Words& w, const Left& m) {
    w.Add("role", m.role);
}
void AddWords(Words& w, const LeaderChanged& m) {
    w.Add("role", m.role);
}
void AddWords(Words& w, const LootRuleProposal& m) {
    // The order of the words is the statement's own: rule comes before team here, while the body
    // has team first.
    w.Add("rule", m.rule).Add("team", m.team);
}
void AddWords(Words& w, const LootRuleResult& m) {
    w.Add("rule", m.rule).Add("ok", m.ok);
}
void AddWords(Words& w, const TeamInfo& m) {
    // Members are printed as role ids only. Their records are looked up when the bytes are
    // written, so the line does not show what they held.
    w.Add("team", m.team)
        .Add("reason", m.reason)
        .Add("rule", m.rule)
        .Add("leader", m.leader)
        .Add("members", Roles(m.members));
}
void AddWords(Words& w, const MemberJoined& m) {
    w.Add("role", m.role);
}
void AddWords(Words& w, const MemberUpdate& m) {
    w.Add("role", m.role);
}
void AddWords(Words& w, const TeamStateAnswer& m) {
    w.Add("role", m.role).Add("state", m.state);
}
void AddWords(Words&, const TeamDisbanded&) {}
void AddWords(Words& w, const MemberObjectId& m) {
    // The two halves of the object id become one word.
    w.Add("team", m.team).Add("role", m.role).Add("obj", FormatObjectId(m.objLow, m.objHigh));
}
void AddWords(Words& w, const ServerText& m) {
    w.AddText("text", m.text);
}
void AddWords(Words& w, const RecruitOwnEntry& m) {
    w.AddText("name", m.name);
    // Repeats the "cond" word for each condition; with no conditions only the name is printed.
    for (const ConditionFields& c : m.conditions) {
        w.Add("cond", ConditionText(c));
    }
}
void AddWords(Words& w, const RecruitFirstPage& m) {
    AddPage(w, "pages", m.pages, m.teams);
}
void AddWords(Words& w, const RecruitPage& m) {
    AddPage(w, "page", m.page, m.teams);
}
void AddWords(Words& w, const RecruitWithdraw& m) {
    w.Add("team", m.team);
}
void AddWords(Words& w, const RecruitApply& m) {
    AddSender(w, m.sender);
    w.Add("prof", m.prof).Add("level", m.level).Add("team", m.team);
}

} // namespace

// Kicked with role 7 gives "recv Kicked role=7", and TeamDisbanded gives just "recv
// TeamDisbanded". The name is taken from the schema entry, so the line and the layout cannot
// disagree about it.
std::string StatementLine(const Inbound& message) {
    Words words;
    std::visit([&](const auto& m) { AddWords(words, m); }, message);
    return "recv " + std::string(LayoutOf(message).name) + words.Take();
}

std::string StatementLine(const Location& answer) {
    Words words;
    // The location is printed under the key "id". Role 7 at location 12 gives "action 4185
    // channel=3 loc role=7 id=12".
    words.Add("role", answer.role).Add("id", answer.location);
    return "action " + std::to_string(LocationAnswer::kAction) +
           " channel=" + std::to_string(LocationAnswer::kChannel) + " loc" + words.Take();
}

} // namespace sandbox::wire

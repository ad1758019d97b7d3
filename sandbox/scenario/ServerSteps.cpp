// The team server's statements: server on|off|board|page=N, team and recruit.
#include "sandbox/scenario/Session.h"

#include <string>
#include <vector>

namespace sandbox {

Outcome Session::Server(const Statement& s) {
    Arguments a(s.words, 0);
    // `server page=N`: the entries of a board page, at any time.
    if (!s.words.empty() && s.words.front().key == "page") {
        const auto page = a.Take("page");
        const auto size = page ? a.ToRange(*page, "page", 1, RecruitBoard::kMaxPageSize) : std::nullopt;
        if (!a.Finish()) {
            return Unplayable(a);
        }
        m_Server.SetPageSize(*size);
        return std::nullopt;
    }
    const std::string state(a.NextWord("on, off or board").value_or(""));
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (state == "board") {
        if (auto stop = NeedModule()) {
            return stop;
        }
        if (auto reason = m_Rig.OpenBoard()) {
            return Unplayable(*reason);
        }
        EndStep(s.line, {});
        return std::nullopt;
    }
    if (state != "on" && state != "off") {
        return Unplayable("server takes on, off or board, not '" + state + "'");
    }
    if (auto stop = NotStarted(s)) {
        return stop;
    }
    m_Server.SetOn(state == "on");
    return std::nullopt;
}

Outcome Session::Team(const Statement& s) {
    Arguments a(s.words, 0);
    const int32_t id = a.Int32("id").value_or(0);
    const int32_t leader = a.Int32("leader").value_or(0);
    std::vector<int32_t> members;
    for (std::string_view member : Split(a.Take("members").value_or(""), ',')) {
        members.push_back(a.ToInt32(member, "members").value_or(0));
    }
    if (a.Ok() && members.empty()) {
        a.Fail("missing members=");
    }
    const uint8_t rule = a.UInt8("rule", false).value_or(0);
    if (a.Ok() && rule > 2) {
        a.Fail("rule is 0, 1 or 2");
    }
    if (a.Ok() && id <= 0) {
        a.Fail("a team id is above 0");
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (auto reason = m_Server.KeepTeam(id, leader, members, rule)) {
        return Unplayable(*reason);
    }
    return std::nullopt;
}

Outcome Session::Recruit(const Statement& s) {
    Arguments a(s.words, 0);
    BoardEntry entry;
    entry.nTeamId = a.Int32("team").value_or(0);
    entry.strName = a.Text("name").value_or("");
    for (std::string_view text : a.TakeAll("cond")) {
        const ConditionValue c = ToCondition(a, text);
        entry.conditions.push_back({c.prof, c.minLevel, c.maxLevel});
    }
    if (!a.Finish()) {
        return Unplayable(a);
    }
    if (auto reason = m_Server.KeepRecruitEntry(std::move(entry))) {
        return Unplayable(*reason);
    }
    return std::nullopt;
}
} // namespace sandbox

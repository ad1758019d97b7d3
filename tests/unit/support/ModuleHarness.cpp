/*
 * Drives the module on a sandbox host for the tests: Start creates it, FormTeam feeds it a team
 * message, and Lines and LastSentBody show what it did. AddStandardCast has to come before
 * FormTeam, whose message is built from the world's characters.
 */
#include "support/ModuleHarness.h"

#include "tavrel/Tavrel.h"

#include <algorithm>

namespace test {

ModuleHarness::ModuleHarness() : m_Host(TAVREL_TEST_DATA_DIR) {}

ModuleHarness::~ModuleHarness() {
    // Runs while m_Host still exists, as members are destroyed after this body.
    Release();
}

sandbox::SandboxCharacter& ModuleHarness::AddChar(int32_t role, std::string_view utf8Name, uint32_t objLow) {
    sandbox::SandboxCharacter& c = World().Char(role);
    c.m_strName = Gbk(utf8Name);
    c.m_nObjLow = objLow;
    c.m_nObjHigh = 0;
    return c;
}

void ModuleHarness::AddStandardCast() {
    sandbox::SandboxCharacter& player = World().SetPlayer(1001);
    player.m_strName = Gbk("林风");
    player.m_nObjLow = 11;
    player.m_nObjHigh = 0;
    AddChar(1002, "白雪", 12);
    AddChar(1003, "石头", 13);
    AddChar(1004, "青竹", 14);
    AddChar(1005, "红叶", 15);
}

int32_t ModuleHarness::Start(int32_t version) {
    const sandbox::SandboxHost::Started started = m_Host.StartModule(&CreateTavrel, version);
    if (started.module != nullptr) {
        m_pModule = started.module;
        m_nLife = started.life;
    }
    // Drops the trace of the start, also when it failed.
    Lines();
    return started.result;
}

void ModuleHarness::Release() {
    if (m_pModule != nullptr) {
        ITavrel* module = m_pModule;
        // Cleared before the host is called, so a second Release, such as the destructor's after
        // an explicit one, does nothing.
        m_pModule = nullptr;
        m_Host.ReleaseModule(module, m_nLife);
    }
}

std::vector<uint8_t> ModuleHarness::TeamInfoBody(int32_t team, uint8_t reason, uint8_t rule, int32_t leader,
                                                 std::initializer_list<int32_t> roles) {
    Bytes body;
    body.U8(13).I32(team).U8(reason).U8(rule).I32(leader).U8(static_cast<uint32_t>(roles.size()));
    for (int32_t role : roles) {
        body.Member(World().MemberRecord(role));
    }
    return body.Data();
}

void ModuleHarness::FormTeam(int32_t leader, std::initializer_list<int32_t> roles, uint8_t rule) {
    Recv(TeamInfoBody(501, 0, rule, leader, roles));
    Lines();
    // Only what a test sends after the team was formed is left to be checked.
    m_Host.ClearSent();
}

std::vector<uint8_t> ModuleHarness::LastSentBody() const {
    const auto& sent = m_Host.Sent();
    if (sent.empty()) {
        return {};
    }
    const std::vector<uint8_t>& last = sent.back();
    // The type word 9 is little-endian, so 9, 0, 4, 1 gives 4, 1. Other messages come back whole.
    if (last.size() >= 2 && last[0] == 9 && last[1] == 0) {
        return {last.begin() + 2, last.end()};
    }
    return last;
}

bool HasLine(const std::vector<std::string>& lines, std::string_view text) {
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

bool HasPrefix(const std::vector<std::string>& lines, std::string_view prefix) {
    return std::any_of(lines.begin(), lines.end(), [prefix](const std::string& line) {
        // A line shorter than the prefix compares unequal, so it needs no length check.
        return line.compare(0, prefix.size(), prefix) == 0;
    });
}

} // namespace test

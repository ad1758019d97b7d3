/*
 * Puts a module on the sandbox host into a fixed scene that the benchmarks start from, and builds
 * the message bodies they feed it. The constructor fills the sandbox world first, then starts the
 * module, forms the team and lets time run for one refresh; the openers and Deliver act on that
 * running module. Bodies are built apart from delivery, so that a benchmark can build one untimed
 * and deliver it many times. A set-up step that is checked and fails ends the process, so that no
 * figures come from a half-built scene.
 */
#include "BenchTeam.h"

#include "core/UIMessages.h"
#include "host/HostServices.h"
#include "sandbox/screen/Screen.h"
#include "team/WireLayout.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace bench {

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "benchmark set-up failed: %s\n", what);
    std::abort();
}

} // namespace

BenchTeam::BenchTeam() {
    m_Harness.AddStandardCast();
    m_Harness.AddChar(kStranger, "路人", 16);
    m_Harness.Host().AddIcon(1);
    m_Harness.World().SetProfession(1, test::Gbk("战士"));
    m_Harness.World().SetProfession(3, test::Gbk("法师"));
    // The four teammates, without the leader 1001. HP of 50 in 200 and MP of 30 in 100 leave the
    // bars partly filled, at 25 and 30 percent.
    for (int32_t role : {1002, 1003, 1004, 1005}) {
        sandbox::SandboxCharacter& c = *m_Harness.World().Find(role);
        c.m_Attributes[kAttrHP] = 50;
        c.m_Attributes[kAttrMaxHP] = 200;
        c.m_Attributes[kAttrMP] = 30;
        c.m_Attributes[kAttrMaxMP] = 100;
        c.AddBuff({1, 0, 5000, "a", "b"});
        c.AddBuffGap();
        c.AddBuff({1, 2, -1, "c", "d"});
    }
    if (m_Harness.Start() != 1) {
        Fail("the module did not start");
    }
    m_Harness.FormTeam(1001, {1001, 1002, 1003, 1004, 1005});
    // From here on neither the refresh below nor the measured work is traced; the destructor turns
    // tracing on again.
    m_Harness.Host().GetTrace().SetEnabled(false);
    // The first refresh shows the bars and the buffs.
    m_Harness.Host().Advance(500);
}

BenchTeam::~BenchTeam() {
    m_Harness.Host().GetTrace().SetEnabled(true);
}

int32_t BenchTeam::Deliver(const std::vector<uint8_t>& body) {
    return Module().OnPacket(body.data(), static_cast<int32_t>(body.size()));
}

std::vector<uint8_t> BenchTeam::TeamInfo(std::initializer_list<int32_t> roles) {
    test::Bytes body;
    body.U8(kTeamInfo).I32(kTeamId).U8(0).U8(0).I32(1001).U8(static_cast<uint32_t>(roles.size()));
    for (int32_t role : roles) {
        body.Member(m_Harness.World().MemberRecord(role));
    }
    return body.Data();
}

std::vector<uint8_t> BenchTeam::RecruitPage(uint8_t subType, int32_t teams, int32_t firstTeamId) {
    test::Bytes body;
    body.U8(subType).Zeros(16).I32(subType == kRecruitFirstPage ? 3 : 2).I32(teams);
    for (int32_t i = 0; i < teams; ++i) {
        // Ids and name endings run with i: ten teams from 1000 on get the ids 1000 to 1009 and
        // names ending in 0 to 9.
        body.I32(firstTeamId + i).Field("一起打怪的队伍" + std::to_string(i)).I32(2).I32(3);
        body.I32(1).I32(10).I32(50);
        body.I32(3).I32(40).I32(45);
    }
    return body.Data();
}

std::vector<uint8_t> BenchTeam::OwnEntry(uint8_t subType) {
    return test::Bytes()
        .U8(subType)
        .Zeros(16)
        .Field("我的队伍")
        .I32(2)
        .I32(1)
        .I32(10)
        .I32(20)
        .I32(3)
        .I32(30)
        .I32(40)
        .Data();
}

void BenchTeam::OpenBoard(int32_t teams) {
    if (Deliver(RecruitPage(kRecruitFirstPage, teams)) != 1) {
        Fail("the board did not open");
    }
}

void BenchTeam::OpenConditions() {
    m_Harness.Host().Services()->m_pUIRouter->Post(48140, kMsgOpenConditions, 0, 0);
}

void BenchTeam::OpenMenu() {
    const ScreenPoint at{300, 200};
    m_Harness.Module()->ShowPlayerMenu(m_Harness.World().Find(1002), &at, 1);
}

XWindow& BenchTeam::Window(const char* name) {
    XWindow* window = m_Harness.Host().GetScreen().FindWindow(name);
    if (window == nullptr) {
        Fail(name);
    }
    return *window;
}

} // namespace bench

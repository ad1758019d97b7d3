#pragma once

#include "module/CTavrel.h"
#include "module/CTeamMsgHandler.h"
#include "support/Bytes.h"
#include "support/ModuleHarness.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class XWindow;

namespace bench {

// The module started on the sandbox host, the player 1001 leading a team of five: four status
// windows shown, every member with two buffs whose icons load, the trace off so that the host
// records nothing.
class BenchTeam {
public:
    static constexpr int32_t kTeamId = 501;
    // A player in view who is in no team.
    static constexpr int32_t kStranger = 1006;

    BenchTeam();
    ~BenchTeam();
    BenchTeam(const BenchTeam&) = delete;
    BenchTeam& operator=(const BenchTeam&) = delete;

    test::ModuleHarness& Harness() { return m_Harness; }
    CTavrel& Module() { return *CTavrel::FindInstance(); }
    // A team message body straight into the module's entry, as the host's hub hands it on.
    int32_t Deliver(const std::vector<uint8_t>& body);

    std::vector<uint8_t> TeamInfo(std::initializer_list<int32_t> roles);
    // The five of the team, the player leading.
    std::vector<uint8_t> FullTeam() { return TeamInfo({1001, 1002, 1003, 1004, 1005}); }

    // A recruit page of that many teams (sub-type 28 or 30), each with two conditions; team ids
    // from firstTeamId on.
    static std::vector<uint8_t> RecruitPage(uint8_t subType, int32_t teams, int32_t firstTeamId = 1000);
    // The player's own team as the board shows it (sub-type 26) or as it is published (sub-type 25):
    // a name and two conditions.
    static std::vector<uint8_t> OwnEntry(uint8_t subType);

    // The board open on a first page of that many teams.
    void OpenBoard(int32_t teams);
    void OpenConditions();
    void OpenMenu();

    XWindow& Window(const char* name);

private:
    test::ModuleHarness m_Harness;
};

} // namespace bench

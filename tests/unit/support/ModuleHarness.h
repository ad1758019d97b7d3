#pragma once

#include "sandbox/host/SandboxHost.h"
#include "support/Bytes.h"
#include "tavrel/Tavrel.h"

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace test {

// The module linked in, started on the sandbox host: the same host the scenarios and the demo use.
class ModuleHarness {
public:
    ModuleHarness();
    ~ModuleHarness();
    ModuleHarness(const ModuleHarness&) = delete;
    ModuleHarness& operator=(const ModuleHarness&) = delete;

    sandbox::SandboxHost& Host() { return m_Host; }
    sandbox::World& World() { return m_Host.GetWorld(); }

    // The player 1001 "林风" (object 11:0) and characters 1002 "白雪" (12:0), 1003 "石头" (13:0),
    // 1004 "青竹" (14:0), 1005 "红叶" (15:0), all online and in view.
    void AddStandardCast();
    sandbox::SandboxCharacter& AddChar(int32_t role, std::string_view utf8Name, uint32_t objLow);

    // CreateTavrel(version, host services, out); the trace of start-up is dropped. The host knows
    // of the release: the calls that follow it are traced as late ones.
    int32_t Start(int32_t version = 1);
    void Release();
    ITavrel* Module() { return m_pModule; }

    std::optional<int32_t> Recv(const std::vector<uint8_t>& body) { return m_Host.DeliverHub(9, 0, body); }
    // A TeamInfo of the world's characters; the trace it causes is dropped.
    std::vector<uint8_t> TeamInfoBody(int32_t team, uint8_t reason, uint8_t rule, int32_t leader,
                                      std::initializer_list<int32_t> roles);
    void FormTeam(int32_t leader, std::initializer_list<int32_t> roles, uint8_t rule = 0);

    // The trace lines since the last call.
    std::vector<std::string> Lines() { return m_Host.GetTrace().TakeStep(); }
    // The last message sent, without its type word when it is a team message.
    std::vector<uint8_t> LastSentBody() const;

private:
    sandbox::SandboxHost m_Host;
    ITavrel* m_pModule = nullptr;
    uint32_t m_nLife = 0; // the host's life of m_pModule
};

// True when some line equals the text.
bool HasLine(const std::vector<std::string>& lines, std::string_view text);
// True when some line starts with the prefix.
bool HasPrefix(const std::vector<std::string>& lines, std::string_view prefix);

} // namespace test

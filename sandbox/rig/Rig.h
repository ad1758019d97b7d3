#pragma once

#include "sandbox/rig/RunListener.h"
#include "sandbox/server/RemoteTeam.h"
#include "sandbox/server/TeamServer.h"
#include "tavrel/Tavrel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace sandbox {

class SandboxHost;
class ServerMessage;
class World;

// What the module runs on in the sandbox: the host, the module's start and release, where its
// answers come from (the team server simulator, or a team server over the network), their
// delivery, where the module's sends go, and the steps with their trace lines. The scenario
// language, play, the connected client and the demo all drive one of these.
//
// A step is what one input to the module did: the lines the module traced, then the step's result
// lines, then what the team server answered, written to `trace` as the step ends. A step played
// from inside one of the module's calls to the host (a hook's) is part of the step that made the
// call: its lines stay in the trace, and the answers the server owes the outer step wait.
class Rig {
public:
    // Without `create`, a start cannot be made, for the reason `entryError` gives.
    Rig(SandboxHost& host, CreateTavrelFn create, std::string entryError, std::ostream& trace);
    ~Rig();
    Rig(const Rig&) = delete;
    Rig& operator=(const Rig&) = delete;

    SandboxHost& Host() { return m_Host; }
    World& GetWorld() { return m_World; }
    // The simulator: it answers the module unless the run is connected, and keeps the world's teams.
    TeamServer& Server() { return m_Server; }

    // The module.
    bool CanStart() const { return m_Create != nullptr; }
    const std::string& EntryError() const { return m_EntryError; }
    bool Started() const { return m_pModule != nullptr; }
    ITavrel* Module() const { return m_pModule; }
    // CreateTavrel's result. While a module is live the entry is asked again and nothing changes
    // here; otherwise a module made is the one the rig holds, with a life of its own.
    int32_t Start(int32_t version);
    // Releases the module the rig holds: the leftover lines of its life, then "released".
    std::vector<std::string> Release();
    // Releases a module that was left started and drops its trace; disarms every hook, whose steps
    // may stand on whoever armed them.
    void Close();

    // A connected run: the module's messages go to the team server the link reaches, what it
    // sends comes back at the end of each step, and the world's characters are the server's.
    void SetRemote(IRemoteTeam* remote) { m_pRemote = remote; }
    IRemoteTeam* Remote() const { return m_pRemote; }
    // The own player goes to the recruit board; the reason when no server can open it.
    std::optional<std::string> OpenBoard();
    // After a change of the own player in a connected run: the others hear of it.
    void OwnPlayerChanged();

    // Deliveries to the module, each giving its result line: "handled R" or "dropped hub T C".
    std::string DeliverHub(int32_t type, int32_t code, const std::vector<uint8_t>& body);
    // "dropped action A [C]" when no listener heard it; nothing when one did.
    std::vector<std::string> DeliverAction(uint16_t code, std::optional<int32_t> channel,
                                           const std::vector<uint8_t>& data);

    // Plays a statement's work: the host's calls in it are those of the module it began on, even
    // when it starts another.
    void Play(const std::function<void()>& work);
    // Plays a step from inside one of the module's calls to the host.
    void PlayInsideCall(const std::function<void()>& step);
    bool InsideCall() const { return m_nCallDepth > 0; }

    // Ends a step with its result lines; line 0 for a step that no numbered statement made.
    void EndStep(int line, std::vector<std::string> results);
    // Ends a step of real input when the module traced anything; without lines the last step
    // stays the last.
    void EndInputStep();
    // A connected run between steps: what the server sent meanwhile is delivered, ending a step
    // only when it made the module trace anything. True when a step ended.
    bool SyncBetweenSteps();

    // The last step: its lines, its line, and how many steps have ended (0: none yet).
    const std::vector<std::string>& StepLines() const { return m_StepLines; }
    int StepLine() const { return m_nStepLine; }
    size_t Steps() const { return m_nSteps; }

    // Hears each step as it ends; null stops the telling.
    void SetRunListener(IRunListener* listener) { m_pRunListener = listener; }

private:
    // What the server answered during the step, and what those answers made it answer.
    void DeliverServerAnswers();
    void DeliverServerAnswer(const ServerMessage& message);
    void DeliverRemote(const RemoteDelivery& delivery);
    void SyncRemote();
    // An answer: a team message's body, or an action on its channel.
    struct Answer {
        bool bTeamMessage = true;
        uint16_t nCode = 0;
        int32_t nChannel = 0;
        std::vector<uint8_t> bytes;
    };
    // Its `server ...` line, then its delivery's result lines.
    void DeliverAnswer(const std::string& words, const Answer& answer);

    SandboxHost& m_Host;
    World& m_World;
    CreateTavrelFn m_Create;
    std::string m_EntryError;
    std::ostream& m_Trace;
    ITavrel* m_pModule = nullptr;
    uint32_t m_nLife = 0; // the host's life of m_pModule, or of the module released last
    TeamServer m_Server;
    IRemoteTeam* m_pRemote = nullptr;
    IRunListener* m_pRunListener = nullptr;

    int m_nCallDepth = 0; // steps playing inside a module's call to the host
    std::vector<std::string> m_StepLines;
    int m_nStepLine = 0;
    size_t m_nSteps = 0;
};

} // namespace sandbox

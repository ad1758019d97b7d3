#pragma once

#include "sandbox/scenario/ScenarioRunner.h" // the exit codes
#include "tavrel/Tavrel.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace sandbox {

class IRemoteTeam;
class SandboxHost;
class Session;
class TeamServer;

// A scenario played a piece at a time against one host and one module: a file's statements, then
// lines as a tester types them, with steps of real input in between. The trace of every step goes
// to `trace` as the step ends. A module left started is released at the end, its trace dropped.
class LiveScenario {
public:
    LiveScenario(SandboxHost& host, CreateTavrelFn create, std::string entryError, std::ostream& trace,
                 std::string shotsDir);
    ~LiveScenario();
    LiveScenario(const LiveScenario&) = delete;
    LiveScenario& operator=(const LiveScenario&) = delete;

    // Plays the text's statements in order, its lines numbered from firstLine. A text that cannot
    // be lexed, or that holds a statement that can never play (an unknown word, say), plays
    // nothing. The first statement that stops the run ends it: ORIGIN:LINE: REASON goes to
    // `errors` and its exit code is returned; kScenarioPassed when none stopped.
    int Play(std::string_view text, std::string_view origin, std::ostream& errors, int firstLine = 1);

    // Ends a step that no statement made (a real pointer or key): the lines the module traced and
    // what the team server answered, written as a step's and kept for a following `expect`.
    void EndInputStep();

    bool Started() const;

    // The team server of the session: the world statements' teams and recruit entries are its.
    TeamServer& Server();

    // A connected run: the team server is the one the link reaches, not the simulator.
    void SetRemote(IRemoteTeam* remote);
    // What the team server of a connected run sent since the last step, delivered as a step of
    // its own when it made the module trace anything; true then. Nothing without a remote.
    bool SyncRemote();

    // Hears each `title` as it is played.
    void SetTitleListener(std::function<void(const std::string&)> listener);

    // Hears each statement, step and stop; null stops the telling.
    void SetRunListener(IRunListener* listener);

private:
    // Declared before the session, which keeps a reference to it.
    std::string m_EntryError;
    std::unique_ptr<Session> m_pSession;
    IRunListener* m_pRunListener = nullptr;
};

} // namespace sandbox

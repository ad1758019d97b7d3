#pragma once

#include "tavrel/Tavrel.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

class IRemoteTeam;
class SandboxHost;

// Hears how a run goes, for a reader that wants each step by its statement: a statement as it
// starts to play, a step as it ends with all its lines (those the trace told its listener, in
// the same order, with the step's result lines among them), and the stop that ended the run.
class IRunListener {
public:
    virtual void OnStatement(int line) = 0;
    virtual void OnStepEnd(int line, const std::vector<std::string>& lines) = 0;
    virtual void OnStop(int line, int code, const std::string& message) = 0;

protected:
    ~IRunListener() = default;
};

// The exit codes of a scenario run.
enum ScenarioExit : int {
    kScenarioPassed = 0,     // every expectation held
    kExpectationFailed = 1,  // one did not; the run stopped there
    kScenarioUnplayable = 2, // syntax, an unknown or unsupported word, no module
};

// Makes the folder that pictures go to when it is missing; the reason, naming the folder, when it
// cannot be made or written.
std::optional<std::string> PrepareShotsDir(const std::string& dir);

// Plays one scenario against a host and a module entry: the statements in order, each step's
// trace lines written to `trace` as the step ends, the reason of a stop written to `errors` as
// FILE:LINE: .... A module the scenario left started is released at the end, its trace dropped.
class ScenarioRunner {
public:
    ScenarioRunner(std::string text, std::string fileName, SandboxHost& host, CreateTavrelFn create,
                   std::ostream& trace, std::ostream& errors);

    // Without an entry, the first `start` stops the run with this reason.
    void SetEntryError(std::string reason) { m_EntryError = std::move(reason); }

    // Where `shot` writes its files; the current folder by default. A scenario that takes
    // pictures has the folder made, and stops before its first step when it cannot be written,
    // unless the caller has made it ready itself.
    void SetShotsDir(std::string dir, bool ready = false) {
        m_ShotsDir = std::move(dir);
        m_bShotsDirReady = ready;
    }

    // Hears each chapter title (`title TEXT`) as it is played.
    void SetTitleListener(std::function<void(const std::string&)> listener) {
        m_TitleListener = std::move(listener);
    }

    // Null stops the telling.
    void SetRunListener(IRunListener* listener) { m_pRunListener = listener; }

    // The team server is on from the first statement, as if the scenario began with `server on`.
    void SetServerOn() { m_bServerOn = true; }

    // A connected run: the team server is the one the link reaches, not the simulator.
    void SetRemote(IRemoteTeam* remote) { m_pRemote = remote; }

    int Run();

private:
    std::string m_Text;
    std::string m_FileName;
    SandboxHost& m_Host;
    CreateTavrelFn m_Create;
    std::string m_EntryError;
    std::string m_ShotsDir = ".";
    bool m_bShotsDirReady = false;
    std::function<void(const std::string&)> m_TitleListener;
    bool m_bServerOn = false;
    IRemoteTeam* m_pRemote = nullptr;
    IRunListener* m_pRunListener = nullptr;
    std::ostream& m_Trace;
    std::ostream& m_Errors;
};

} // namespace sandbox

#pragma once

#include "sandbox/rig/RunListener.h"
#include "tavrel/Tavrel.h"

#include <cstddef>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace sandbox {

class Rig;
class SandboxHost;

// The exit codes of a scenario run.
enum ScenarioExit : int {
    kScenarioPassed = 0,     // every expectation held
    kExpectationFailed = 1,  // one did not; the run stopped there
    kScenarioUnplayable = 2, // syntax, an unknown or unsupported word, no module
};

// Makes the folder that pictures go to when it is missing; the reason, naming the folder, when it
// cannot be made or written.
std::optional<std::string> PrepareShotsDir(const std::string& dir);

// Plays one scenario on a rig: the statements in order, each step's trace lines written to the
// rig's trace as the step ends, the reason of a stop written to `errors` as FILE:LINE: .... A
// module the scenario left started is released at the end, its trace dropped.
class ScenarioRunner {
public:
    ScenarioRunner(std::string text, std::string fileName, Rig& rig, std::ostream& errors);
    // On a rig of its own for the run, over the host and the module entry, writing to `trace`.
    ScenarioRunner(std::string text, std::string fileName, SandboxHost& host, CreateTavrelFn create,
                   std::ostream& trace, std::ostream& errors);

    // A rig of its own: without an entry, the first `start` stops the run with this reason.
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

    int Run();
    // The `expect` statements of the text, once Run has read it: what a passing run held.
    size_t Expectations() const { return m_nExpectations; }

private:
    std::string m_Text;
    std::string m_FileName;
    Rig* m_pRig = nullptr; // null: the run makes its own
    SandboxHost* m_pHost = nullptr;
    CreateTavrelFn m_Create = nullptr;
    std::string m_EntryError;
    std::string m_ShotsDir = ".";
    bool m_bShotsDirReady = false;
    std::function<void(const std::string&)> m_TitleListener;
    bool m_bServerOn = false;
    IRunListener* m_pRunListener = nullptr;
    std::ostream* m_pTrace = nullptr;
    std::ostream& m_Errors;
    size_t m_nExpectations = 0;
};

} // namespace sandbox

#pragma once

#include "module/Tavrel.h"

#include <iosfwd>
#include <string>

namespace sandbox {

class SandboxHost;

// The exit codes of a scenario run.
enum ScenarioExit : int {
    kScenarioPassed = 0,     // every expectation held
    kExpectationFailed = 1,  // one did not; the run stopped there
    kScenarioUnplayable = 2, // syntax, an unknown or unsupported word, no module
};

// Plays one scenario against a host and a module entry: the statements in order, each step's
// trace lines written to `trace` as the step ends, the reason of a stop written to `errors` as
// FILE:LINE: .... A module the scenario left started is released at the end, its trace dropped.
class ScenarioRunner {
public:
    ScenarioRunner(std::string text, std::string fileName, SandboxHost& host, CreateTavrelFn create,
                   std::ostream& trace, std::ostream& errors);

    // Without an entry, the first `start` stops the run with this reason.
    void SetEntryError(std::string reason) { m_EntryError = std::move(reason); }

    // Where `shot` writes its files; the current folder by default.
    void SetShotsDir(std::string dir) { m_ShotsDir = std::move(dir); }

    // The team server is on from the first statement, as if the scenario began with `server on`.
    void SetServerOn() { m_bServerOn = true; }

    int Run();

private:
    std::string m_Text;
    std::string m_FileName;
    SandboxHost& m_Host;
    CreateTavrelFn m_Create;
    std::string m_EntryError;
    std::string m_ShotsDir = ".";
    bool m_bServerOn = false;
    std::ostream& m_Trace;
    std::ostream& m_Errors;
};

} // namespace sandbox

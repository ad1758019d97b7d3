#include "sandbox/demo/DemoProgram.h"

#include "sandbox/host/ModuleLoader.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <ostream>
#include <system_error>

namespace fs = std::filesystem;

namespace sandbox {

void DemoSummary::OnTraceRecord(const TraceRecord& record) {
    switch (record.kind) {
    case TraceKind::ChatLine:
        m_ChatLines.emplace_back(record.text);
        break;
    case TraceKind::Shot:
        m_Shots.emplace_back(record.text);
        break;
    case TraceKind::Event:
        break;
    }
}

void DemoSummary::Print(std::ostream& out, const fs::path& shotsDir) const {
    out << "\n== Chat lines ==\n";
    for (const std::string& line : m_ChatLines) {
        out << line << '\n';
    }
    std::error_code error;
    out << "\n== Screenshots in " << fs::absolute(shotsDir, error).lexically_normal().string() << " ==\n";
    for (const std::string& shot : m_Shots) {
        out << fs::path(shot).lexically_relative(shotsDir).string() << '\n';
    }
}

int RunDemo(const DemoSettings& settings, std::ostream& trace, std::ostream& errors) {
    // The loader outlives the host, so that the library stays mapped until the host lets go of
    // everything the module handed it.
    ModuleLoader loader;
    const bool loaded = loader.Load(settings.modulePath);
    SandboxHost host(settings.dataDir);
    // The summary hears the lines of the scenario's run, up to the release it may end with.
    DemoSummary summary;
    host.GetTrace().SetListener(&summary);
    ScenarioRunner runner(settings.scenarioText, settings.scenarioFile, host,
                          loaded ? loader.Entry() : nullptr, trace, errors);
    if (!loaded) {
        runner.SetEntryError(loader.Error());
    }
    runner.SetServerOn();
    const fs::path shotsDir = settings.shotsDir;
    std::error_code error;
    fs::create_directories(shotsDir, error);
    runner.SetShotsDir(shotsDir.string());
    const int result = runner.Run();
    host.GetTrace().SetListener(nullptr);
    trace.flush();
    summary.Print(trace, shotsDir);
    return result;
}

} // namespace sandbox

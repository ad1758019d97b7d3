#include "sandbox/client/ClientProgram.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/net/Seat.h"
#include "sandbox/net/TeamLink.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <iostream>

namespace sandbox::client {

int RunConnected(const ClientSettings& settings, std::ostream& out, std::ostream& errors) {
    const std::string prefix = "tavrel-sandbox run: ";
    ModuleLoader loader;
    const bool loaded = loader.Load(settings.modulePath);
    SandboxHost host(settings.dataDir);
    net::TeamLink link(settings.seat.address, settings.seat.name, settings.seat.key, host.GetWorld(),
                       host.GetTrace());
    if (const std::optional<std::string> failure = link.Connect()) {
        errors << prefix << "--connect " << settings.address << ": " << *failure << "\n";
        return kScenarioUnplayable;
    }
    Rig rig(host, loaded ? loader.Entry() : nullptr, loaded ? "" : loader.Error(), out);
    rig.SetRemote(&link);

    if (settings.scenarioFile != "-") {
        ScenarioRunner runner(settings.scenarioText, settings.scenarioFile, rig, errors);
        runner.SetShotsDir(settings.shotsDir);
        return runner.Run();
    }
    LiveScenario live(rig, settings.shotsDir);
    std::string line;
    int number = 0;
    int worst = kScenarioPassed;
    while (std::getline(std::cin, line)) {
        const int code = live.Play(line, "-", errors, ++number);
        errors.flush();
        out << kStepEnd << code << std::endl;
        worst = std::max(worst, code);
    }
    return worst;
}

} // namespace sandbox::client

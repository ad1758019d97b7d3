#include "sandbox/play/PlayProgram.h"

#include "sandbox/host/SandboxHost.h"
#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/net/Seat.h"
#include "sandbox/net/TeamLink.h"
#include "sandbox/play/ChatPanel.h"
#include "sandbox/play/FrameView.h"
#include "sandbox/play/PlayLoop.h"
#include "sandbox/play/PlayWindow.h"
#include "sandbox/play/SessionRecorder.h"
#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>

namespace sandbox {

namespace {

constexpr const char* kTitle = "tavrel-sandbox play";

// Plays what sets the world up: the team server on (a connected play's is the one it joined), the
// scenario, and `start` when the scenario left the module unstarted. The exit code of the first
// statement that stopped.
int SetUp(Rig& rig, LiveScenario& live, const PlaySettings& settings, std::ostream& errors,
          SessionRecorder& recorder) {
    const bool connected = settings.connect.has_value();
    int code = connected ? kScenarioPassed : live.Play("server on", "play", errors, 0);
    recorder.World("# Recorded by tavrel-sandbox play from " + settings.scenarioFile +
                   (connected ? "" : "\nserver on"));
    if (code == kScenarioPassed) {
        code = live.Play(settings.scenarioText, settings.scenarioFile, errors);
        recorder.World(settings.scenarioText);
    }
    if (code == kScenarioPassed && !rig.Started()) {
        code = live.Play("start", "play", errors, 0);
        recorder.World("start");
    }
    return code;
}

std::string ScaleText(FrameView::Scale scale) {
    return scale.down > 1 ? "1/" + std::to_string(scale.down) : std::to_string(scale.up);
}

// The scale asked for, or the largest that fits the screen; a scale asked for that does not fit is
// lowered, with a line saying so.
FrameView::Scale WindowScale(const PlayDisplay& display, std::optional<int32_t> asked) {
    int32_t roomWidth = 0;
    int32_t roomHeight = 0;
    display.Room(roomWidth, roomHeight);
    const FrameView view(PlayLoop::FrameWidth(), PlayLoop::FrameHeight());
    const FrameView::Scale scale = view.OpeningScale(roomWidth, roomHeight, asked);
    if (asked && (scale.up != *asked || scale.down != 1)) {
        std::cerr << "play: --scale " << *asked << " does not fit the screen (" << roomWidth << "x"
                  << roomHeight << " free for the window): it opens at scale " << ScaleText(scale) << '\n';
    }
    return scale;
}

bool WriteRecording(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "play: the recording " << path << " cannot be written: " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

} // namespace

int RunPlay(const PlaySettings& settings) {
    std::optional<net::Seat> seat;
    if (settings.connect) {
        seat = net::ReadSeat(*settings.connect, settings.as.value_or(""), settings.keyFile,
                             "tavrel-sandbox play: ", std::cerr);
        if (!seat) {
            return kScenarioUnplayable;
        }
    }
    // Without a display, a folder for the pictures or a trace file nothing plays.
    std::string error;
    const std::unique_ptr<PlayDisplay> display = PlayDisplay::Open(error);
    if (!display) {
        std::cerr << "play: no window can be opened: " << error << '\n';
        return kScenarioUnplayable;
    }
    if (const std::optional<std::string> reason = PrepareShotsDir(settings.shotsDir)) {
        std::cerr << "play: " << *reason << '\n';
        return kScenarioUnplayable;
    }
    std::ofstream traceFile;
    if (settings.tracePath) {
        traceFile.open(*settings.tracePath, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::cerr << "play: the trace file " << *settings.tracePath
                      << " cannot be written: " << std::strerror(errno) << '\n';
            return kScenarioUnplayable;
        }
    }
    std::ostream& traceOut = settings.tracePath ? static_cast<std::ostream&>(traceFile) : std::cerr;
    // The recording is written when the window closes; a file that cannot be written stops play
    // before anything is played, as the trace's does.
    if (settings.recordPath && !WriteRecording(*settings.recordPath, "")) {
        return kScenarioUnplayable;
    }
    LineTap tap(traceOut.rdbuf());
    std::ostream trace(&tap);
    SessionRecorder recorder;

    // The loader outlives the host, so that the library stays mapped until the host lets go of
    // everything the module handed it.
    ModuleLoader loader;
    const bool loaded = loader.Load(settings.modulePath);
    SandboxHost host(settings.dataDir);
    // The link outlives the rig, whose module may still send as it is released.
    std::unique_ptr<net::TeamLink> link;
    if (seat) {
        link = std::make_unique<net::TeamLink>(seat->address, seat->name, seat->key, host.GetWorld(),
                                               host.GetTrace());
        if (const std::optional<std::string> failure = link->Connect()) {
            std::cerr << "tavrel-sandbox play: --connect " << *settings.connect << ": " << *failure << '\n';
            return kScenarioUnplayable;
        }
    }
    Rig rig(host, loaded ? loader.Entry() : nullptr, loaded ? "" : loader.Error(), trace);
    rig.SetRemote(link.get());
    LiveScenario live(rig, settings.shotsDir);
    // The chat panel hears the lines from the first, so that the window shows those of the set-up.
    ChatPanel chat(host.GetScreen().Desktop().GetDefaultFont());
    host.GetTrace().SetListener(&chat);
    struct ChatReset {
        SandboxHost& host;
        ~ChatReset() {
            host.GetTrace().SetListener(nullptr);
            host.GetScreen().SetShotFooter(nullptr);
        }
    } chatReset{host};
    if (settings.chatInShots) {
        host.GetScreen().SetShotFooter(&chat);
    }
    if (const int code = SetUp(rig, live, settings, std::cerr, recorder); code != kScenarioPassed) {
        return code;
    }

    // Side by side, the windows of a party are told apart by their player.
    const std::string title = settings.as ? std::string(kTitle) + " - " + *settings.as : kTitle;
    const FrameView::Scale scale = WindowScale(*display, settings.scale);
    const std::unique_ptr<PlayWindow> window =
        PlayWindow::Open(*display, title.c_str(), PlayLoop::FrameWidth(), PlayLoop::FrameHeight(), scale.up,
                         scale.down, error);
    if (!window) {
        std::cerr << "play: no window can be opened: " << error << '\n';
        return kScenarioUnplayable;
    }
    PlayLoop loop(rig, live, *window, chat, STDIN_FILENO, std::cerr, settings.shotsDir);
    tap.Take();
    if (settings.recordPath) {
        loop.Record(recorder, tap);
    }
    loop.Run();
    if (rig.Started()) {
        live.Play("release", "play", std::cerr, 0);
        recorder.Typed("release", tap.Take(), false);
    }
    if (settings.recordPath && !WriteRecording(*settings.recordPath, recorder.Text())) {
        return kScenarioUnplayable;
    }
    return kScenarioPassed;
}

} // namespace sandbox

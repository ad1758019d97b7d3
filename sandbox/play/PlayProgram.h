#pragma once

#include "sandbox/program/ProgramSettings.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace sandbox {

// The program's file sets the world up before the window opens; its pictures are those of `shot`
// statements and the window's; the trace goes to standard error without a trace path.
struct PlaySettings : ProgramSettings {
    explicit PlaySettings(ProgramSettings common) : ProgramSettings(std::move(common)) {}

    // The window's size in desktop pixels; none: the largest whole scale that fits the screen.
    std::optional<int32_t> scale;
    bool chatInShots = false;              // `shot` pictures hold the chat panel under the desktop
    std::optional<std::string> recordPath; // where the session is written down as a scenario
    // A connected play: the team server at HOST:PORT seats this window on the character named
    // (UTF-8), with the key file's first line when the server asks for one.
    std::optional<std::string> connect;
    std::optional<std::string> as;
    std::optional<std::string> keyFile;
};

// `tavrel-sandbox play`: the module loaded, the team server on, the scenario played, the module
// started if the scenario did not start it, then the window until it is closed, and the module
// released. Connected, the team server is the one at `connect` instead of the simulator, and what
// it sends shows in the window as it comes. The exit code of a scenario that stopped; 2, before
// anything plays, when there is no display, the pictures, the trace or the recording cannot be
// written or the server cannot be joined; 2 when no window opens; 0 otherwise.
int RunPlay(const PlaySettings& settings);

} // namespace sandbox

#pragma once

#include <optional>
#include <string>

namespace sandbox {

// What every program of the sandbox is given on its command line: the file it plays, the module,
// the game data, and where its pictures and its trace go. The programs' own settings add to it.
struct ProgramSettings {
    std::string scenarioFile; // `-` for standard input, where a program takes it
    std::string scenarioText; // the file's text
    std::string modulePath;
    std::string dataDir;
    std::string shotsDir = ".";           // made when missing, once a picture is taken
    std::optional<std::string> tracePath; // where the full trace goes, for a program that writes one
};

} // namespace sandbox

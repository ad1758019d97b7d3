// tavrel-sandbox: plays a scenario against the team module loaded from its shared library and
// prints the trace of every call the module makes. `demo` (sandbox/demo) plays the bundled demo
// and `play` (sandbox/play) shows the desktop in a window; this file reads the command line and
// hands each command to its program.

#include "sandbox/demo/DemoProgram.h"
#include "sandbox/host/ModuleLoader.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/play/PlayProgram.h"
#include "sandbox/scenario/ScenarioRunner.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kUsage =
    "usage: tavrel-sandbox run FILE [--module PATH] [--data DIR] [--shots DIR]\n"
    "       tavrel-sandbox demo [--module PATH] [--data DIR] [--shots DIR]\n"
    "       tavrel-sandbox play [FILE] [--module PATH] [--data DIR] [--shots DIR] [--trace FILE]\n"
    "                           [--scale N]\n"
    "\n"
    "  run FILE       play a scenario and print its trace\n"
    "  demo           play the bundled demo scenario with the team server on, then list its\n"
    "                 chat lines and where its screenshots are\n"
    "  play [FILE]    open the desktop in a window to use by hand, with the team server on; the\n"
    "                 scenario (default: the bundled play.scn) sets the world up, standard input\n"
    "                 takes statements while the window is open, F12 takes a picture of it\n"
    "  --module PATH  the module library (default: ../lib/libtavrel.so beside the program)\n"
    "  --data DIR     the game data (default: the bundled data)\n"
    "  --shots DIR    where screenshots go (run, play: the current folder; demo: build/demo-shots)\n"
    "  --trace FILE   play: where the trace goes (default: standard error)\n"
    "  --scale N      play: the window's size in desktop pixels, 1 to 8 (default: 1)\n"
    "\n"
    "Exit status: 0 every expectation held, 1 one failed, 2 the scenario cannot be played.\n";

// Where the demo writes its screenshots unless told otherwise, relative to the working folder.
constexpr const char* kDemoShotsDir = "build/demo-shots";

struct Options {
    std::string command;
    std::string file;
    std::optional<std::string> module;
    std::optional<std::string> data;
    std::optional<std::string> shots;
    std::optional<std::string> trace;
    std::optional<std::string> scale;
};

// The window scale `--scale` gives: a whole number from 1 to 8.
std::optional<int32_t> ParseScale(const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '8') {
        return std::nullopt;
    }
    return text[0] - '0';
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    if (argc < 2) {
        return std::nullopt;
    }
    Options options;
    options.command = argv[1];
    const bool play = options.command == "play";
    if (options.command != "run" && options.command != "demo" && !play) {
        return std::nullopt;
    }
    bool haveFile = false;
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        std::optional<std::string>* target = arg == "--module"          ? &options.module
                                             : arg == "--data"          ? &options.data
                                             : arg == "--shots"         ? &options.shots
                                             : arg == "--trace" && play ? &options.trace
                                             : arg == "--scale" && play ? &options.scale
                                                                        : nullptr;
        if (target != nullptr) {
            if (i + 1 == argc || target->has_value()) {
                return std::nullopt;
            }
            *target = argv[++i];
        } else if (options.command != "demo" && !haveFile && !arg.starts_with("--")) {
            options.file = arg;
            haveFile = true;
        } else {
            return std::nullopt;
        }
    }
    if ((options.command == "run" && !haveFile) || (options.scale && !ParseScale(*options.scale))) {
        return std::nullopt;
    }
    return options;
}

fs::path ExecutableDir(const char* argv0) {
    std::error_code error;
    fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        exe = fs::absolute(argv0, error);
    }
    return exe.parent_path();
}

// An installed program finds its data in share/tavrel beside its bin/; one in the build tree uses
// the source tree's data folder.
std::string DefaultDataDir(const fs::path& exeDir) {
    const fs::path installed = (exeDir / ".." / "share" / "tavrel").lexically_normal();
    std::error_code error;
    if (fs::is_directory(installed, error)) {
        return installed.string();
    }
    return TAVREL_SOURCE_DATA_DIR;
}

// The build tree puts the module in lib/ beside bin/; an installation in its library folder, which
// need not be lib/.
std::string DefaultModulePath(const fs::path& exeDir) {
    const fs::path built = (exeDir / ".." / "lib" / "libtavrel.so").lexically_normal();
    std::error_code error;
    if (fs::exists(built, error)) {
        return built.string();
    }
    return (exeDir / ".." / TAVREL_INSTALL_LIBDIR / "libtavrel.so").lexically_normal().string();
}

std::optional<std::string> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) {
        return std::nullopt;
    }
    return text.str();
}

// `run`: the scenario played against the module, its trace on standard output.
int RunScenario(const std::string& file, const std::string& text, const std::string& modulePath,
                const std::string& dataDir, const std::optional<std::string>& shotsDir) {
    // The loader outlives the host, so that the library stays mapped until the host lets go of
    // everything the module handed it.
    sandbox::ModuleLoader loader;
    const bool loaded = loader.Load(modulePath);
    sandbox::SandboxHost host(dataDir);
    sandbox::ScenarioRunner runner(text, file, host, loaded ? loader.Entry() : nullptr, std::cout, std::cerr);
    if (!loaded) {
        runner.SetEntryError(loader.Error());
    }
    if (shotsDir) {
        runner.SetShotsDir(*shotsDir);
    }
    return runner.Run();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::cout << kUsage;
        return 0;
    }
    const std::optional<Options> options = ParseOptions(argc, argv);
    if (!options) {
        std::cerr << kUsage;
        return sandbox::kScenarioUnplayable;
    }

    const fs::path exeDir = ExecutableDir(argv[0]);
    const std::string modulePath = options->module.value_or(DefaultModulePath(exeDir));
    const std::string dataDir = options->data.value_or(DefaultDataDir(exeDir));
    const bool demo = options->command == "demo";
    const bool play = options->command == "play";
    std::string file = options->file;
    if (demo || (play && file.empty())) {
        file = (fs::path(dataDir) / "scenarios" / (demo ? "demo.scn" : "play.scn")).string();
    }

    const std::optional<std::string> text = ReadFile(file);
    if (!text) {
        std::cerr << file << ": cannot be read\n";
        return sandbox::kScenarioUnplayable;
    }

    if (play) {
        sandbox::PlaySettings settings;
        settings.scenarioFile = file;
        settings.scenarioText = *text;
        settings.modulePath = modulePath;
        settings.dataDir = dataDir;
        settings.shotsDir = options->shots.value_or(".");
        settings.tracePath = options->trace;
        settings.scale = options->scale ? *ParseScale(*options->scale) : 1;
        return sandbox::RunPlay(settings);
    }

    if (demo) {
        sandbox::DemoSettings settings;
        settings.scenarioFile = file;
        settings.scenarioText = *text;
        settings.modulePath = modulePath;
        settings.dataDir = dataDir;
        settings.shotsDir = options->shots.value_or(kDemoShotsDir);
        return sandbox::RunDemo(settings, std::cout, std::cerr);
    }
    return RunScenario(file, *text, modulePath, dataDir, options->shots);
}

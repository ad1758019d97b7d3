// tavrel-sandbox: plays scenarios against the team module loaded from its shared library and
// prints the trace of every call the module makes. `demo` (sandbox/demo) plays the bundled demo
// and `play` (sandbox/play) shows the desktop in a window; this file reads the command line and
// hands each command to its program.

#include "sandbox/client/CastRunner.h"
#include "sandbox/client/ClientProgram.h"
#include "sandbox/demo/DemoProgram.h"
#include "sandbox/host/SandboxHost.h"
#include "sandbox/loader/ModuleLoader.h"
#include "sandbox/net/ChildProcess.h"
#include "sandbox/play/PlayProgram.h"
#include "sandbox/report/RunRecorder.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/text/FileText.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Where the module's library is unless --module says otherwise: the build tree puts it in lib/
// beside bin/ on Linux, and a Windows DLL beside the program.
#ifdef _WIN32
constexpr std::string_view kDefaultModuleText = TAVREL_MODULE_FILE " beside the program";
#else
constexpr std::string_view kDefaultModuleText = "../lib/" TAVREL_MODULE_FILE " beside the program";
#endif

// The usage, with {module} for where the module is by default.
constexpr std::string_view kUsage =
    "usage: tavrel-sandbox run PATH... [--module PATH] [--data DIR] [--shots DIR] [--report DIR]\n"
    "       tavrel-sandbox demo [--module PATH] [--data DIR] [--shots DIR] [--trace FILE | -v]\n"
    "       tavrel-sandbox play [FILE] [--module PATH] [--data DIR] [--shots DIR] [--trace FILE]\n"
    "                           [--scale N] [--record OUT.scn] [--chat-in-shots]\n"
    "       tavrel-sandbox run FILE --connect HOST:PORT --as NAME [--key-file FILE] [...]\n"
    "       tavrel-sandbox play [FILE] --connect HOST:PORT --as NAME [--key-file FILE] [...]\n"
    "       tavrel-sandbox cast FILE [--module PATH] [--data DIR] [--shots DIR]\n"
    "\n"
    "  run FILE       play a scenario and print its trace\n"
    "  run PATH...    play every scenario of the files and folders given (folders with all their\n"
    "                 .scn files, in name order): one line for each, then the count\n"
    "  demo           play the bundled demo with the team server on and tell its story: each\n"
    "                 chapter's title, its chat lines and its pictures\n"
    "  play [FILE]    open the desktop in a window to use by hand, with the team server on; the\n"
    "                 scenario (default: the bundled play.scn) sets the world up, standard input\n"
    "                 takes statements while the window is open, F12 takes a picture of it\n"
    "  run --connect  play FILE as the player NAME of the team server at HOST:PORT (tavrel-server),\n"
    "                 with the world it shares; FILE - takes statements from standard input,\n"
    "                 each answered by its trace lines and an end line (docs/team-server.md,\n"
    "                 \"Two players by hand\")\n"
    "  cast FILE      start a team server and several connected clients, and play each its part\n"
    "                 (docs/team-server.md)\n"
    "  --module PATH  the module library (default: {module})\n"
    "  --data DIR     the game data (default: the bundled data)\n"
    "  --shots DIR    where pictures go (run: the current folder; demo: build/demo-shots;\n"
    "                 play: build/play-shots)\n"
    "  --report DIR   run: write DIR/index.html, each step with its trace lines and pictures (with\n"
    "                 several scenarios an index, and a page for each)\n"
    "  --report-page NAME  run FILE --report DIR: the scenario's page is DIR/NAME, with a link back\n"
    "                 to DIR/index.html, as run PATH... makes it\n"
    "  --trace FILE   demo, play: where the full trace goes (demo: nowhere; play: standard error)\n"
    "  -v             demo: the full trace on standard output, with the chapters' titles\n"
    "  --scale N      play: the window's size in desktop pixels, 1 to 8 (default: the largest that\n"
    "                 fits the screen; one too large is lowered)\n"
    "  --chat-in-shots  play: shot pictures hold the chat panel under the desktop\n"
    "  --record FILE  play: write the session down as a scenario that run replays\n"
    "\n"
    "Exit status: 0 every expectation held, 1 one failed, 2 a scenario cannot be played or the\n"
    "command line is wrong.\n";
static_assert(kUsage.find("{module}") != std::string_view::npos);

// Where a command writes its pictures unless told otherwise, relative to the working folder.
std::string DefaultShotsDir(std::string_view command) {
    if (command == "demo") {
        return "build/demo-shots";
    }
    if (command == "play") {
        return "build/play-shots";
    }
    if (command == "cast") {
        return "build/cast-shots";
    }
    return ".";
}

struct Options {
    std::string command;
    std::vector<std::string> paths;
    std::optional<std::string> module;
    std::optional<std::string> data;
    std::optional<std::string> shots;
    std::optional<std::string> trace;
    std::optional<std::string> scale;
    std::optional<std::string> report;
    std::optional<std::string> reportPage;
    std::optional<std::string> record;
    std::optional<std::string> connect;
    std::optional<std::string> as;
    std::optional<std::string> keyFile;
    bool verbose = false;
    bool chatInShots = false;
};

// A command line that does not fit: what is wrong, naming the word at fault.
struct UsageError {
    std::string reason;
};

// The window scale `--scale` gives: a whole number from 1 to 8.
std::optional<int32_t> ParseScale(const std::string& text) {
    if (text.size() != 1 || text[0] < '1' || text[0] > '8') {
        return std::nullopt;
    }
    return text[0] - '0';
}

struct OptionSpec {
    std::string_view name;
    std::optional<std::string> Options::*value; // null for a flag
    std::string_view what;                      // what its value is
    std::string_view commands;                  // the commands that take it, blank-separated
};

const std::array kOptionSpecs = {
    OptionSpec{"--module", &Options::module, "a library", "run demo play cast"},
    OptionSpec{"--data", &Options::data, "a folder", "run demo play cast"},
    OptionSpec{"--shots", &Options::shots, "a folder", "run demo play cast"},
    OptionSpec{"--connect", &Options::connect, "HOST:PORT", "run play"},
    OptionSpec{"--as", &Options::as, "a character's name", "run play"},
    OptionSpec{"--key-file", &Options::keyFile, "a file", "run play"},
    OptionSpec{"--report", &Options::report, "a folder", "run"},
    OptionSpec{"--report-page", &Options::reportPage, "a file name", "run"},
    OptionSpec{"--trace", &Options::trace, "a file", "demo play"},
    OptionSpec{"--scale", &Options::scale, "a number from 1 to 8", "play"},
    OptionSpec{"--record", &Options::record, "a file", "play"},
    OptionSpec{"-v", nullptr, "", "demo"},
    OptionSpec{"--chat-in-shots", nullptr, "", "play"},
};

bool Takes(const OptionSpec& spec, std::string_view command) {
    std::istringstream words{std::string(spec.commands)};
    std::string word;
    while (words >> word) {
        if (word == command) {
            return true;
        }
    }
    return false;
}

// An option that a slip of the keyboard may have meant: one that starts like it, or like which it
// starts.
std::string Suggestion(std::string_view arg) {
    for (const OptionSpec& spec : kOptionSpecs) {
        if (arg.size() > 2 && spec.name.size() > 2 &&
            (spec.name.starts_with(arg) || arg.starts_with(spec.name))) {
            return " (did you mean " + std::string(spec.name) + "?)";
        }
    }
    return "";
}

std::variant<Options, UsageError> ParseOptions(int argc, char** argv) {
    if (argc < 2) {
        return UsageError{"tavrel-sandbox: no command (run, demo, play or cast)"};
    }
    Options options;
    options.command = argv[1];
    const std::string& command = options.command;
    if (command != "run" && command != "demo" && command != "play" && command != "cast") {
        return UsageError{"tavrel-sandbox: unknown command '" + command + "' (run, demo, play or cast)"};
    }
    const std::string prefix = "tavrel-sandbox " + command + ": ";
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!arg.starts_with("-") || arg == "-") {
            if (command == "demo") {
                return UsageError{prefix + "'" + std::string(arg) +
                                  "': demo plays the bundled demo and takes no FILE"};
            }
            if ((command == "play" || command == "cast") && !options.paths.empty()) {
                return UsageError{prefix + "a second FILE '" + std::string(arg) + "': " + command +
                                  " takes one (it has '" + options.paths.front() + "')"};
            }
            options.paths.emplace_back(arg);
            continue;
        }
        const auto* spec = std::find_if(kOptionSpecs.begin(), kOptionSpecs.end(),
                                        [arg](const OptionSpec& s) { return s.name == arg; });
        if (spec == kOptionSpecs.end()) {
            return UsageError{prefix + "unknown option '" + std::string(arg) + "'" + Suggestion(arg)};
        }
        if (!Takes(*spec, command)) {
            return UsageError{prefix + "'" + std::string(arg) + "' is not an option of " + command};
        }
        if (spec->value == nullptr) {
            (spec->name == "-v" ? options.verbose : options.chatInShots) = true;
            continue;
        }
        std::optional<std::string>& value = options.*(spec->value);
        if (value) {
            return UsageError{prefix + "'" + std::string(arg) + "' is given twice"};
        }
        if (i + 1 == argc || std::string_view(argv[i + 1]).starts_with("--")) {
            return UsageError{prefix + "'" + std::string(arg) + "' needs a value (" +
                              std::string(spec->what) + ")"};
        }
        value = argv[++i];
    }
    if (options.connect.has_value() != options.as.has_value()) {
        return UsageError{prefix + "--connect and --as go together: the server, and whom to play there"};
    }
    if (options.keyFile && !options.connect) {
        return UsageError{prefix + "--key-file needs --connect"};
    }
    if (command == "run" && options.connect && options.paths.size() != 1) {
        return UsageError{prefix + "--connect plays one FILE (or - for standard input)"};
    }
    if (command == "cast" && options.paths.empty()) {
        return UsageError{prefix + "no cast FILE to play"};
    }
    if (command == "run" && options.paths.empty()) {
        return UsageError{prefix + "no FILE or folder to play"};
    }
    if (options.reportPage) {
        if (!options.report || options.paths.size() != 1) {
            return UsageError{prefix + "--report-page names the page of one FILE in --report's folder"};
        }
        const fs::path page(*options.reportPage);
        if (page.filename() != page || page == "." || page == "..") {
            return UsageError{prefix + "--report-page " + *options.reportPage + ": not a file name"};
        }
    }
    if (options.scale && !ParseScale(*options.scale)) {
        return UsageError{prefix + "--scale " + *options.scale + ": not a whole number from 1 to 8"};
    }
    if (options.verbose && options.trace) {
        return UsageError{prefix + "-v and --trace both say where the trace goes; give one"};
    }
    return options;
}

fs::path ExecutableDir(const char* argv0) {
    fs::path exe = sandbox::net::ThisProgram();
    if (exe.empty()) {
        std::error_code error;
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
// need not be lib/. A Windows DLL lies beside the program in both.
std::string DefaultModulePath(const fs::path& exeDir) {
#ifdef _WIN32
    return (exeDir / TAVREL_MODULE_FILE).string();
#else
    const fs::path built = (exeDir / ".." / "lib" / TAVREL_MODULE_FILE).lexically_normal();
    std::error_code error;
    if (fs::exists(built, error)) {
        return built.string();
    }
    return (exeDir / ".." / TAVREL_INSTALL_LIBDIR / TAVREL_MODULE_FILE).lexically_normal().string();
#endif
}

// `run`'s settings: the common ones, and the report's.
struct Paths {
    sandbox::ProgramSettings program;
    // `--data` was given: a folder without the module's package is refused.
    bool dataGiven = false;
    // `--report`: the folder, the scenario's page in it and the index it links back to (none for
    // the page of a single scenario, which is the index).
    std::optional<std::string> report;
    std::string reportPage = "index.html";
    std::string reportIndex;
};

// Writes a page of the report; says why on standard error when it cannot.
bool WritePage(const fs::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << path.string() << ": the report cannot be written: " << std::strerror(errno) << '\n';
        return false;
    }
    return true;
}

// A scenario that takes its package elsewhere (`package file=`) or offers no package loader
// (`host without=...ui-package...`) needs none in the data folder.
bool NeedsDataPackage(std::string_view scenario) {
    std::istringstream lines{std::string(scenario)};
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        const std::string statement = word;
        while (words >> word && word.front() != '#') {
            if (statement == "package" && word.rfind("file=", 0) == 0) {
                return false;
            }
            if (statement == "host" && word.rfind("without=", 0) == 0) {
                std::istringstream names(word.substr(8));
                std::string name;
                while (std::getline(names, name, ',')) {
                    if (name == "ui-package") {
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

// Says on standard error why a given data folder cannot serve the scenario, before it plays.
bool DataFolderServes(const std::string& dataDir, std::string_view scenario, const std::string& who) {
    const fs::path package = fs::path(dataDir) / "Data" / "Scp" / "Team.res";
    std::error_code error;
    if (!NeedsDataPackage(scenario) || fs::is_regular_file(package, error)) {
        return true;
    }
    std::cerr << who << ": --data " << dataDir << " holds no Data/Scp/Team.res (" << package.string()
              << " is missing); see --help\n";
    return false;
}

// The verdict of a passing `run FILE`, on standard error beside the reasons of a stop, so that the
// trace on standard output stays the trace: how many expectations held, which tells a scenario that
// checks nothing.
std::string PassedVerdict(const std::string& file, size_t held) {
    return file + ": passed: " +
           (held == 0   ? std::string("it holds no expectation")
            : held == 1 ? std::string("its expectation held")
                        : "all " + std::to_string(held) + " expectations held");
}

// `run FILE`: the scenario played against the module, its trace on standard output; with
// `tellVerdict`, a line on standard error when it passed.
int RunScenario(const std::string& file, const Paths& paths, bool tellVerdict = false) {
    std::string reason;
    const std::optional<std::string> text = sandbox::ReadFileText(file, reason);
    if (!text) {
        std::cerr << file << ": cannot be read: " << reason << '\n';
        return sandbox::kScenarioUnplayable;
    }
    if (paths.dataGiven && !DataFolderServes(paths.program.dataDir, *text, file)) {
        return sandbox::kScenarioUnplayable;
    }
    // The loader outlives the host, so that the library stays mapped until the host lets go of
    // everything the module handed it.
    sandbox::ModuleLoader loader;
    const bool loaded = loader.Load(paths.program.modulePath);
    // The recorder outlives the host, which tells it the lines of the module's last release.
    std::optional<sandbox::RunRecorder> recorder;
    if (paths.report) {
        recorder.emplace(file, *text, *paths.report,
                         fs::path(paths.reportPage).stem().string() + "-pictures");
    }
    sandbox::SandboxHost host(paths.program.dataDir);
    sandbox::ScenarioRunner runner(*text, file, host, loaded ? loader.Entry() : nullptr, std::cout,
                                   std::cerr);
    if (recorder) {
        host.GetTrace().SetListener(&*recorder);
        runner.SetRunListener(&*recorder);
    }
    if (!loaded) {
        runner.SetEntryError(loader.Error());
    }
    runner.SetShotsDir(paths.program.shotsDir);
    const int result = runner.Run();
    if (recorder) {
        host.GetTrace().SetListener(nullptr);
        const std::string page = sandbox::ScenarioPage(recorder->Finish(result), paths.reportIndex);
        if (!WritePage(fs::path(*paths.report) / paths.reportPage, page)) {
            return sandbox::kScenarioUnplayable;
        }
    }
    if (tellVerdict && result == sandbox::kScenarioPassed) {
        std::cerr << PassedVerdict(file, runner.Expectations()) << '\n';
    }
    return result;
}

// One scenario of `run PATH...`, or a path that gave none: its file (empty for none) or the
// reason it cannot be played.
struct Entry {
    std::string file;
    std::string problem;
};

// The scenarios of the paths, in the order given; a folder's .scn files, all the way down, in name
// order. A folder without any is a problem of its own.
std::vector<Entry> Collect(const std::vector<std::string>& paths) {
    std::vector<Entry> entries;
    for (const std::string& path : paths) {
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (error || !fs::exists(status)) {
            entries.push_back({"", path + ": " + (error ? error.message() : std::strerror(ENOENT))});
            continue;
        }
        if (!fs::is_directory(status)) {
            entries.push_back({path, ""});
            continue;
        }
        std::vector<std::string> found;
        for (fs::recursive_directory_iterator it(path, error), end; !error && it != end;
             it.increment(error)) {
            std::error_code fileError;
            if (it->path().extension() == ".scn" && it->is_regular_file(fileError)) {
                // Named with forward slashes on every system, as the report and the lines show them.
                found.push_back(it->path().generic_string());
            }
        }
        if (error) {
            entries.push_back({"", path + ": cannot be read: " + error.message()});
            continue;
        }
        if (found.empty()) {
            entries.push_back({"", path + ": no scenario (.scn file) in this folder"});
            continue;
        }
        std::sort(found.begin(), found.end());
        for (std::string& file : found) {
            entries.push_back({std::move(file), ""});
        }
    }
    return entries;
}

#ifdef _WIN32
// `run FILE` for one scenario of many: this program again, with the settings it plays with.
std::vector<std::string> RunOneCommand(const std::string& file, const Paths& paths) {
    std::vector<std::string> argv{
        sandbox::net::ThisProgram(), "run", file, "--module", paths.program.modulePath, "--shots",
        paths.program.shotsDir};
    if (paths.dataGiven) {
        argv.insert(argv.end(), {"--data", paths.program.dataDir});
    }
    if (paths.report) {
        argv.insert(argv.end(), {"--report", *paths.report, "--report-page", paths.reportPage});
    }
    return argv;
}
#endif

// Plays one scenario of many in a process of its own, as `run FILE` would, so that no scenario
// sees what another left in the module or the toolkit. Its exit code and the first line it wrote
// to standard error: the reason of a stop.
int PlayApart(const std::string& file, const Paths& paths, std::string& firstError) {
    using Stream = sandbox::net::ChildStream;
    const sandbox::net::ChildStreams streams{Stream::Kept, Stream::Discarded, Stream::Piped};
#ifdef _WIN32
    // Windows makes no copy of a process: the program starts itself again.
    sandbox::net::ChildProcess child(RunOneCommand(file, paths), streams);
#else
    sandbox::net::ChildProcess child([&] { return RunScenario(file, paths); }, streams);
#endif
    if (!child.Running()) {
        firstError = file + ": cannot be played: " + child.StartError();
        return sandbox::kScenarioUnplayable;
    }
    const std::string errors = child.ReadToEnd();
    const sandbox::net::ChildEnd end = child.Wait();
    firstError = errors.substr(0, errors.find('\n'));
    if (firstError.ends_with('\r')) {
        firstError.pop_back();
    }
    if (end.Exited() && end.exitCode >= 0) {
        return end.exitCode;
    }
    firstError =
        file + ": the sandbox " + end.Describe() + (firstError.empty() ? "" : " after: " + firstError);
    return sandbox::kScenarioUnplayable;
}

// `run PATH...`: one line for each scenario, then the count. 0 when all passed, 2 when any could
// not be played, 1 when any failed and the others passed.
int RunMany(const std::vector<std::string>& pathsGiven, const Paths& paths) {
    int passed = 0;
    int failed = 0;
    int unplayable = 0;
    std::vector<sandbox::ReportIndexEntry> index;
    const auto started = std::chrono::steady_clock::now();
    size_t count = 0;
    for (const Entry& entry : Collect(pathsGiven)) {
        std::string firstError = entry.problem;
        // Each scenario's page is numbered, so that two files of one name get a page each. A page
        // left from an earlier run must not stand for a scenario that writes none.
        Paths apart = paths;
        const std::string number = std::to_string(++count);
        apart.reportPage = std::string(number.size() < 3 ? 3 - number.size() : 0, '0') + number + "-" +
                           fs::path(entry.file).stem().string() + ".html";
        apart.reportIndex = "index.html";
        if (paths.report) {
            std::error_code error;
            fs::remove(fs::path(*paths.report) / apart.reportPage, error);
        }
        const int code =
            entry.file.empty() ? sandbox::kScenarioUnplayable : PlayApart(entry.file, apart, firstError);
        if (paths.report) {
            std::error_code error;
            const bool paged =
                !entry.file.empty() && fs::exists(fs::path(*paths.report) / apart.reportPage, error);
            index.push_back({entry.file.empty() ? firstError : entry.file, code,
                             code == sandbox::kScenarioPassed ? "" : firstError,
                             paged ? apart.reportPage : ""});
        }
        if (code == sandbox::kScenarioPassed) {
            ++passed;
            std::cout << "passed               " << entry.file << '\n';
        } else if (code == sandbox::kExpectationFailed) {
            ++failed;
            std::cout << "failed               " << (firstError.empty() ? entry.file : firstError) << '\n';
        } else {
            ++unplayable;
            std::cout << "could not be played  " << (firstError.empty() ? entry.file : firstError) << '\n';
        }
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
    if (paths.report &&
        !WritePage(fs::path(*paths.report) / "index.html", sandbox::IndexPage(index, took.count()))) {
        return sandbox::kScenarioUnplayable;
    }
    const int total = passed + failed + unplayable;
    std::cout << total << (total == 1 ? " scenario: " : " scenarios: ") << passed << " passed, " << failed
              << " failed, " << unplayable << " could not be played\n";
    return unplayable > 0 ? sandbox::kScenarioUnplayable
           : failed > 0   ? sandbox::kExpectationFailed
                          : sandbox::kScenarioPassed;
}

bool IsHelp(std::string_view arg) {
    return arg == "--help" || arg == "-h";
}

} // namespace

int main(int argc, char** argv) {
    sandbox::net::UseBinaryStandardStreams();
    // Names and paths are UTF-8 here, which Windows does not give argv in.
    const std::vector<std::string> arguments = sandbox::net::ProgramArguments(argc, argv);
    std::vector<char*> pointers;
    for (const std::string& argument : arguments) {
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    argc = static_cast<int>(arguments.size());
    argv = pointers.data();

    if (std::any_of(argv + 1, argv + argc, [](const char* arg) { return IsHelp(arg); })) {
        const size_t at = kUsage.find("{module}");
        std::cout << kUsage.substr(0, at) << kDefaultModuleText << kUsage.substr(at + 8);
        return 0;
    }
    const std::variant<Options, UsageError> parsed = ParseOptions(argc, argv);
    if (const auto* usage = std::get_if<UsageError>(&parsed)) {
        std::cerr << usage->reason << "; see --help\n";
        return sandbox::kScenarioUnplayable;
    }
    const Options& options = std::get<Options>(parsed);
    if (options.command == "play" && !TAVREL_HAS_PLAY) {
        std::cerr << "tavrel-sandbox play: this build has no window to show (it was built without SDL2)\n";
        return sandbox::kScenarioUnplayable;
    }

    const fs::path exeDir = ExecutableDir(argv[0]);
    sandbox::ProgramSettings common;
    common.modulePath = options.module.value_or(DefaultModulePath(exeDir));
    common.dataDir = options.data.value_or(DefaultDataDir(exeDir));
    common.shotsDir = options.shots.value_or(DefaultShotsDir(options.command));
    common.tracePath = options.trace;
    if (options.data) {
        std::error_code error;
        if (!fs::is_directory(*options.data, error)) {
            std::cerr << "tavrel-sandbox " << options.command << ": --data " << *options.data << ": "
                      << (fs::exists(*options.data, error) ? std::strerror(ENOTDIR) : std::strerror(ENOENT))
                      << "; see --help\n";
            return sandbox::kScenarioUnplayable;
        }
    }

    // A connected `run` takes its seat before anything is read or played.
    std::optional<sandbox::net::Seat> seat;
    if (options.command == "run" && options.connect) {
        seat = sandbox::net::ReadSeat(*options.connect, *options.as, options.keyFile,
                                      "tavrel-sandbox run: ", std::cerr);
        if (!seat) {
            return sandbox::kScenarioUnplayable;
        }
    }
    // `cast` and a connected `run` play one file (`run -`: standard input).
    std::string fileText;
    if ((options.command == "cast" || (options.command == "run" && options.connect)) &&
        options.paths.front() != "-") {
        std::string reason;
        const std::optional<std::string> text = sandbox::ReadFileText(options.paths.front(), reason);
        if (!text) {
            std::cerr << options.paths.front() << ": cannot be read: " << reason << '\n';
            return sandbox::kScenarioUnplayable;
        }
        fileText = *text;
    }
    if (options.command == "cast" || (options.command == "run" && options.connect)) {
        common.scenarioFile = options.paths.front();
        common.scenarioText = fileText;
    }
    if (options.command == "cast") {
        sandbox::client::CastSettings settings(common);
        settings.sandboxProgram = (exeDir / ("tavrel-sandbox" TAVREL_PROGRAM_SUFFIX)).string();
        settings.serverProgram = (exeDir / ("tavrel-server" TAVREL_PROGRAM_SUFFIX)).string();
        return sandbox::client::RunCast(settings, std::cout, std::cerr);
    }
    if (options.command == "run" && options.connect) {
        sandbox::client::ClientSettings settings(common);
        settings.address = *options.connect;
        settings.seat = *seat;
        return sandbox::client::RunConnected(settings, std::cout, std::cerr);
    }
    if (options.command == "run") {
        std::error_code error;
        if (options.report) {
            fs::create_directories(*options.report, error);
            if (error || !fs::is_directory(*options.report, error)) {
                std::cerr << "tavrel-sandbox run: --report " << *options.report << ": "
                          << (error ? error.message() : std::strerror(ENOTDIR)) << "; see --help\n";
                return sandbox::kScenarioUnplayable;
            }
        }
        Paths paths;
        paths.program = common;
        paths.dataGiven = options.data.has_value();
        paths.report = options.report;
        if (options.reportPage) {
            paths.reportPage = *options.reportPage;
            paths.reportIndex = "index.html";
        }
        if (options.paths.size() == 1 && !fs::is_directory(options.paths.front(), error)) {
            return RunScenario(options.paths.front(), paths, true);
        }
        return RunMany(options.paths, paths);
    }

    const bool demo = options.command == "demo";
    // A connected play's world is the server's: its default scenario only dresses the desktop.
    const char* bundled = demo ? "demo.scn" : options.connect ? "play-connected.scn" : "play.scn";
    const std::string file = options.paths.empty()
                                 ? (fs::path(common.dataDir) / "scenarios" / bundled).string()
                                 : options.paths.front();
    std::string reason;
    const std::optional<std::string> text = sandbox::ReadFileText(file, reason);
    if (!text) {
        std::cerr << file << ": cannot be read: " << reason << '\n';
        return sandbox::kScenarioUnplayable;
    }

    if (options.data && !DataFolderServes(common.dataDir, *text, "tavrel-sandbox " + options.command)) {
        return sandbox::kScenarioUnplayable;
    }
    common.scenarioFile = file;
    common.scenarioText = *text;
    if (demo) {
        sandbox::DemoSettings settings(common);
        settings.traceToOutput = options.verbose;
        return sandbox::RunDemo(settings, std::cout, std::cerr);
    }

#if TAVREL_HAS_PLAY
    sandbox::PlaySettings settings(common);
    if (options.scale) {
        settings.scale = *ParseScale(*options.scale);
    }
    settings.chatInShots = options.chatInShots;
    settings.recordPath = options.record;
    settings.connect = options.connect;
    settings.as = options.as;
    settings.keyFile = options.keyFile;
    return sandbox::RunPlay(settings);
#else
    return sandbox::kScenarioUnplayable;
#endif
}

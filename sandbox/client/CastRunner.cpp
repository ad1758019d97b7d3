#include "sandbox/client/CastRunner.h"

#include "sandbox/client/ClientProgram.h"
#include "sandbox/net/ChildProcess.h"
#include "sandbox/net/Flooder.h"
#include "sandbox/net/TeamRequest.h"
#include "sandbox/scenario/LineMatch.h"
#include "sandbox/scenario/NearMiss.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/text/Gbk.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <sstream>
#include <thread>
#include <vector>

namespace sandbox::client {

namespace {

namespace fs = std::filesystem;
using net::ChildEnd;
using net::ChildProcess;
using net::StopHow;

std::string Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return "";
    }
    return std::string(text.substr(first, text.find_last_not_of(" \t\r") - first + 1));
}

// A settle gives up after this many rounds in which something was still delivered.
constexpr int kMaxSettleRounds = 32;

struct Client {
    std::string name;
    std::unique_ptr<ChildProcess> process;
    bool paused = false;
    std::vector<std::string> window; // its lines since the last step of the cast
    size_t matched = 0;
};

struct Failure {
    int code;
    std::string reason;
};

class Cast {
public:
    Cast(const CastSettings& settings, std::ostream& out) : m_Settings(settings), m_Out(out) {}
    ~Cast() { Shutdown(); }

    std::optional<Failure> Play(const std::string& text);
    int Shutdown();

private:
    std::optional<Failure> Statement(const std::string& line);
    std::optional<Failure> StartServer();
    std::optional<Failure> StartClient(const std::string& name);
    std::optional<Failure> Step(Client& client, const std::string& statement, bool inWindow);
    std::optional<Failure> Settle();
    std::optional<Failure> Expect(Client& client, const std::string& rest);
    void DrainServer(int timeoutMs);
    bool WaitForServerLine(std::string_view ending);
    Client* Find(const std::string& name);
    void NewStep();

    const CastSettings& m_Settings;
    std::ostream& m_Out;
    std::vector<std::string> m_WorldLines;
    std::vector<std::string> m_AllLines;
    std::string m_WorldFile;
    std::unique_ptr<ChildProcess> m_pServer;
    int m_nPort = 0;
    std::vector<Client> m_Clients;
    std::map<std::string, std::unique_ptr<net::Flooder>> m_Flooders;
};

std::optional<Failure> Cast::Play(const std::string& text) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        const std::string statement = Trim(line);
        if (statement.empty() || statement.starts_with("#")) {
            continue;
        }
        if (std::optional<Failure> failure = Statement(statement)) {
            failure->reason = m_Settings.scenarioFile + ":" + std::to_string(number) + ": " + failure->reason;
            return failure;
        }
    }
    return std::nullopt;
}

std::optional<Failure> Cast::Statement(const std::string& line) {
    if (line.starts_with("world:")) {
        if (m_pServer) {
            return Failure{kScenarioUnplayable, "'world:' lines come before the first client"};
        }
        m_WorldLines.push_back(Trim(line.substr(6)));
        return std::nullopt;
    }
    if (line.starts_with("all:")) {
        m_AllLines.push_back(Trim(line.substr(4)));
        return std::nullopt;
    }
    if (!m_pServer) {
        if (std::optional<Failure> failure = StartServer()) {
            return failure;
        }
    }
    std::istringstream words(line);
    std::string keyword;
    std::string argument;
    words >> keyword >> argument;
    if (keyword == "client") {
        return StartClient(argument);
    }
    if (keyword == "as") {
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            return Failure{kScenarioUnplayable, "'as NAME: STATEMENT' needs its colon"};
        }
        Client* client = Find(Trim(line.substr(2, colon - 2)));
        if (client == nullptr) {
            return Failure{kScenarioUnplayable,
                           "no client " + Trim(line.substr(2, colon - 2)) + " was started"};
        }
        const std::string statement = Trim(line.substr(colon + 1));
        if (statement.starts_with("expect ")) {
            return Expect(*client, Trim(statement.substr(7)));
        }
        NewStep();
        if (std::optional<Failure> failure = Step(*client, statement, true)) {
            return failure;
        }
        return Settle();
    }
    if (keyword == "kill") {
        Client* client = Find(argument);
        if (client == nullptr || !client->process) {
            return Failure{kScenarioUnplayable, "no running client " + argument};
        }
        NewStep();
        client->process->Stop(StopHow::Kill);
        client->process.reset();
        m_Out << argument << "| killed" << std::endl;
        if (!WaitForServerLine(" gone")) {
            return Failure{kExpectationFailed, "the server did not see " + argument + " go"};
        }
        return Settle();
    }
    if (keyword == "restart" && argument == "server") {
        NewStep();
        m_pServer->Stop(StopHow::Terminate);
        m_Out << "server| stopped" << std::endl;
        if (std::optional<Failure> failure = StartServer()) {
            return failure;
        }
        return Settle();
    }
    if (keyword == "pause" || keyword == "resume") {
        Client* client = Find(argument);
        if (client == nullptr) {
            return Failure{kScenarioUnplayable, "no client " + argument + " was started"};
        }
        client->paused = keyword == "pause";
        return keyword == "resume" ? Settle() : std::nullopt;
    }
    if (keyword == "flood") {
        const std::optional<std::string> name = Utf8ToGbk(argument);
        std::string propose;
        int32_t team = 0;
        int rule = -1;
        words >> propose >> team >> rule;
        if (argument.empty() || !name || m_Flooders.contains(argument) ||
            (!propose.empty() && (propose != "propose" || rule < 0 || rule > 2))) {
            return Failure{kScenarioUnplayable,
                           "'flood NAME [propose TEAM RULE]' needs a name that floods not yet"};
        }
        std::vector<uint8_t> first;
        if (!propose.empty()) {
            first = net::TeamRequest(wire::kLootRuleProposal)
                        .I32("team", team)
                        .U8("rule", static_cast<uint8_t>(rule))
                        .Bytes();
        }
        auto flooder =
            std::make_unique<net::Flooder>(net::HostPort{"127.0.0.1", static_cast<uint16_t>(m_nPort)}, *name);
        NewStep();
        if (const std::optional<std::string> why = flooder->Start(first)) {
            return Failure{kScenarioUnplayable, "the flood of " + argument + " cannot start: " + *why};
        }
        m_Flooders[argument] = std::move(flooder);
        m_Out << argument << "| flooding" << std::endl;
        DrainServer(0);
        return Settle();
    }
    if (keyword == "wait") {
        const int ms = std::atoi(argument.c_str());
        if (ms <= 0 || ms > m_Settings.stepTimeoutMs) {
            return Failure{kScenarioUnplayable,
                           "'wait MS' needs 1 to " + std::to_string(m_Settings.stepTimeoutMs) + " ms"};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        DrainServer(0);
        return std::nullopt;
    }
    if (keyword == "calm") {
        const auto it = m_Flooders.find(argument);
        if (it == m_Flooders.end()) {
            return Failure{kScenarioUnplayable, "no flood of " + argument};
        }
        m_Out << argument << "| calm after " << it->second->Stop() << " frames" << std::endl;
        m_Flooders.erase(it);
        return std::nullopt;
    }
    return Failure{kScenarioUnplayable, "unknown cast statement '" + keyword + "'"};
}

std::optional<Failure> Cast::StartServer() {
    if (m_WorldFile.empty()) {
        m_WorldFile = (fs::path(m_Settings.shotsDir) / "cast-world.scn").string();
        std::error_code error;
        fs::create_directories(m_Settings.shotsDir, error);
        std::ofstream world(m_WorldFile, std::ios::binary);
        for (const std::string& line : m_WorldLines) {
            world << line << '\n';
        }
        if (!world) {
            return Failure{kScenarioUnplayable, m_WorldFile + ": the world file cannot be written"};
        }
    }
    // Only the loopback address: a cast never reaches beyond this machine.
    m_pServer = std::make_unique<ChildProcess>(
        std::vector<std::string>{m_Settings.serverProgram, m_WorldFile, "--listen",
                                 "127.0.0.1:" + std::to_string(m_nPort), "--data", m_Settings.dataDir});
    if (!m_pServer->Running()) {
        return Failure{kScenarioUnplayable,
                       m_Settings.serverProgram + ": cannot be started: " + m_pServer->StartError()};
    }
    const std::optional<std::string> first = m_pServer->ReadLine(m_Settings.stepTimeoutMs);
    const std::string prefix = "listening on 127.0.0.1:";
    if (!first || !first->starts_with(prefix)) {
        return Failure{kScenarioUnplayable, "the team server did not start" + (first ? ": " + *first : "")};
    }
    m_nPort = std::stoi(first->substr(prefix.size()));
    m_Out << "server| " << *first << std::endl;
    return std::nullopt;
}

std::optional<Failure> Cast::StartClient(const std::string& name) {
    Client* client = Find(name);
    if (name.empty() || (client != nullptr && client->process)) {
        return Failure{kScenarioUnplayable, "'client NAME' needs a name that no running client has"};
    }
    // A client that was killed comes back as a new process of the same player.
    if (client == nullptr) {
        m_Clients.push_back(Client{name, nullptr, false, {}, 0});
        client = &m_Clients.back();
    }
    client->process = std::make_unique<ChildProcess>(std::vector<std::string>{
        m_Settings.sandboxProgram, "run", "-", "--connect", "127.0.0.1:" + std::to_string(m_nPort), "--as",
        name, "--module", m_Settings.modulePath, "--data", m_Settings.dataDir, "--shots",
        m_Settings.shotsDir});
    if (!client->process->Running()) {
        return Failure{kScenarioUnplayable, m_Settings.sandboxProgram + ": cannot be started for " + name +
                                                ": " + client->process->StartError()};
    }
    client->paused = false;
    NewStep();
    // It reads its first line once it has its seat: the others' syncs then find it seated.
    if (std::optional<Failure> failure = Step(*client, "sync", true)) {
        return failure;
    }
    for (const std::string& line : m_AllLines) {
        if (std::optional<Failure> failure = Step(*client, line, true)) {
            return failure;
        }
    }
    return Settle();
}

std::optional<Failure> Cast::Step(Client& client, const std::string& statement, bool inWindow) {
    if (!client.process || !client.process->WriteLine(statement)) {
        return Failure{kScenarioUnplayable, client.name + " is not running"};
    }
    for (;;) {
        const std::optional<std::string> line = client.process->ReadLine(m_Settings.stepTimeoutMs);
        if (!line) {
            return Failure{kScenarioUnplayable, client.name +
                                                    (client.process->Ended() ? " ended" : " did not answer") +
                                                    " at: " + statement};
        }
        if (line->starts_with(kStepEnd)) {
            const int code = std::stoi(line->substr(std::string_view(kStepEnd).size()));
            if (code != kScenarioPassed) {
                return Failure{code, client.name + " could not play: " + statement};
            }
            break;
        }
        m_Out << client.name << "| " << *line << std::endl;
        if (inWindow) {
            client.window.push_back(*line);
        }
    }
    DrainServer(0);
    return std::nullopt;
}

std::optional<Failure> Cast::Settle() {
    for (int round = 0; round < kMaxSettleRounds; ++round) {
        bool delivered = false;
        for (Client& client : m_Clients) {
            if (!client.process || client.paused) {
                continue;
            }
            const size_t before = client.window.size();
            if (std::optional<Failure> failure = Step(client, "sync", true)) {
                return failure;
            }
            delivered = delivered || client.window.size() != before;
        }
        if (!delivered) {
            return std::nullopt;
        }
    }
    return Failure{kExpectationFailed,
                   "the clients did not settle in " + std::to_string(kMaxSettleRounds) + " rounds"};
}

std::optional<Failure> Cast::Expect(Client& client, const std::string& rest) {
    if (rest.starts_with("no ")) {
        const std::string prefix = Trim(rest.substr(3));
        for (const std::string& line : client.window) {
            if (StartsWithPrefix(line, prefix)) {
                return Failure{kExpectationFailed, client.name + ": expectation not met: expect " + rest +
                                                       "\n  this line starts with it: " + line};
            }
        }
        return std::nullopt;
    }
    for (size_t i = client.matched; i < client.window.size(); ++i) {
        if (MatchesLine(rest, client.window[i])) {
            client.matched = i + 1;
            return std::nullopt;
        }
    }
    std::string message = client.name + ": expectation not met: expect " + rest +
                          NearMissHint(rest, client.window, client.matched) + "\n  its lines since the step:";
    for (size_t i = 0; i < client.window.size(); ++i) {
        message += "\n  " + std::to_string(i + 1) + ": " + client.window[i];
    }
    return Failure{kExpectationFailed, message};
}

void Cast::DrainServer(int timeoutMs) {
    if (!m_pServer) {
        return;
    }
    while (const std::optional<std::string> line = m_pServer->ReadLine(timeoutMs)) {
        m_Out << "server| " << *line << std::endl;
        timeoutMs = 0;
    }
}

bool Cast::WaitForServerLine(std::string_view ending) {
    for (;;) {
        const std::optional<std::string> line = m_pServer->ReadLine(m_Settings.stepTimeoutMs);
        if (!line) {
            return false;
        }
        m_Out << "server| " << *line << std::endl;
        if (line->ends_with(ending)) {
            return true;
        }
    }
}

Client* Cast::Find(const std::string& name) {
    for (Client& client : m_Clients) {
        if (client.name == name) {
            return &client;
        }
    }
    return nullptr;
}

void Cast::NewStep() {
    for (Client& client : m_Clients) {
        client.window.clear();
        client.matched = 0;
    }
}

int Cast::Shutdown() {
    m_Flooders.clear();
    int worst = 0;
    for (Client& client : m_Clients) {
        if (client.process) {
            const ChildEnd end = client.process->EndInput(m_Settings.stepTimeoutMs);
            // A client's own failures were reported at their step; a crash at its end was not.
            if (!end.Exited() || end.exitCode < 0 || end.exitCode > kScenarioUnplayable) {
                m_Out << client.name << "| " << end.Describe() << std::endl;
                worst = kScenarioUnplayable;
            }
            client.process.reset();
        }
    }
    if (m_pServer) {
        m_pServer->Stop(StopHow::Terminate);
        m_pServer.reset();
    }
    return worst;
}

} // namespace

int RunCast(const CastSettings& settings, std::ostream& out, std::ostream& errors) {
    Cast cast(settings, out);
    const std::optional<Failure> failure = cast.Play(settings.scenarioText);
    const int ended = cast.Shutdown();
    if (failure) {
        errors << failure->reason << '\n';
        return failure->code;
    }
    return ended;
}

} // namespace sandbox::client

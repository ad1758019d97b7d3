// Plays scenarios as sandbox.md describes them. Lines this runner adds to the trace format:
//   dropped hub T C       the result line of `recv` or `hub` when no listener holds (T, C), in the
//                         place of `handled R`
//   dropped action A [C]  an `action` that no listener heard (C when the statement gave one)
//   leftover X            after `release`, before `released`: one line for each registration the
//                         module still holds, as the host names it ("hub 9 0", "action 2 13", ...)
//   server ...            what the team server did and delivered (docs/team-server.md)
#include "sandbox/scenario/ScenarioRunner.h"

#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/HookStatement.h"
#include "sandbox/scenario/LiveScenario.h"
#include "sandbox/scenario/Session.h"
#include "sandbox/worldfile/NearestWord.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <string_view>
#include <system_error>
#include <utility>

namespace sandbox {

// The statements: the word that starts one and the handler that plays it.
const Session::Handler Session::kHandlers[] = {
    // The world (WorldStatements.cpp).
    {"player", &Session::Player},
    {"char", &Session::Char},
    {"set", &Session::Set},
    {"profession", &Session::Profession},
    {"location", &Session::Location},
    {"icon", &Session::Icon},
    {"blocked", &Session::Blocked},
    {"buff", &Session::Buff},
    {"portrait", &Session::Portrait},
    // The host, before the module starts (HostSetup.cpp).
    {"host", &Session::Host},
    {"refuse", &Session::Refuse},
    {"mode", &Session::Mode},
    {"package", &Session::Package},
    // The team server (ServerSteps.cpp).
    {"server", &Session::Server},
    {"team", &Session::Team},
    {"recruit", &Session::Recruit},
    {"ballot", &Session::Ballot},
    // Hooks (HookSteps.cpp).
    {"on", &Session::On},
    // Steps (ModuleSteps.cpp).
    {"start", &Session::Start},
    {"release", &Session::Release},
    {"recv", &Session::Recv},
    {"hub", &Session::Hub},
    {"action", &Session::Action},
    {"call", &Session::Call},
    {"deliver", &Session::Deliver},
    {"box", &Session::Box},
    // Steps on the screen (ScreenSteps.cpp).
    {"move", &Session::Move},
    {"press", &Session::Press},
    {"pick", &Session::Pick},
    {"menu", &Session::Menu},
    {"type", &Session::Type},
    {"key", &Session::Key},
    {"wheel", &Session::Wheel},
    {"tick", &Session::Tick},
    {"dump", &Session::Dump},
    {"shot", &Session::Shot},
    // Expectations on the lines of the last step (Expectations.cpp).
    {"expect", &Session::Expect},
    // A chapter's title, for a reader of the run.
    {"title", &Session::Title},
    // A connected run (RemoteSteps.cpp).
    {"sync", &Session::Sync},
};

namespace {

// True when the statement writes a picture, itself or as a hook's step.
bool TakesPicture(const Statement& s) {
    if (s.keyword == "on") {
        const HookParse parsed = ParseHook(s.rest, s.line);
        return parsed.hook && parsed.hook->step.keyword == "shot";
    }
    return s.keyword == "shot";
}

} // namespace

std::optional<std::string> PrepareShotsDir(const std::string& dir) {
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    if (error) {
        return "the pictures folder " + dir + " cannot be made: " + error.message();
    }
    if (!std::filesystem::is_directory(dir, error)) {
        return "the pictures folder " + dir + " is not a folder";
    }
    if (access(dir.c_str(), W_OK | X_OK) != 0) {
        return "the pictures folder " + dir + " cannot be written: " + std::strerror(errno);
    }
    return std::nullopt;
}

std::string Session::UnknownStatement(std::string_view keyword) {
    std::vector<std::string_view> keywords;
    for (const Handler& handler : kHandlers) {
        keywords.push_back(handler.keyword);
    }
    return "unknown statement '" + std::string(keyword) + "'" + DidYouMean(keyword, keywords);
}

std::optional<std::string> Session::Check(const Statement& s) {
    const auto handler = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                      [&s](const Handler& h) { return h.keyword == s.keyword; });
    if (handler == std::end(kHandlers)) {
        return UnknownStatement(s.keyword);
    }
    if (s.keyword == "on") {
        HookParse parsed = ParseHook(s.rest, s.line);
        if (!parsed.hook) {
            return parsed.error;
        }
    }
    if (s.keyword == "title" && s.rest.empty()) {
        return std::string("'title' needs its text");
    }
    return std::nullopt;
}

Outcome Session::Title(const Statement& s) {
    if (auto reason = Check(s)) {
        return Unplayable(*reason);
    }
    if (m_TitleListener) {
        m_TitleListener(s.rest);
    }
    // A statement, not a step: the expectations after it still look at the step before.
    return std::nullopt;
}

Session::Session(Rig& rig, std::string shotsDir)
    : m_Rig(rig), m_Host(rig.Host()), m_World(rig.GetWorld()), m_Server(rig.Server()),
      m_ShotsDir(std::move(shotsDir)) {}

Session::~Session() {
    m_Rig.Close();
}

Outcome Session::Play(const Statement& s) {
    const auto handler = std::find_if(std::begin(kHandlers), std::end(kHandlers),
                                      [&s](const Handler& h) { return h.keyword == s.keyword; });
    if (handler == std::end(kHandlers)) {
        return Unplayable(UnknownStatement(s.keyword));
    }
    if (auto stop = RemoteOnly(s)) {
        return stop;
    }
    // The step's calls are those of the module it began on, even when it starts another.
    Outcome outcome;
    m_Rig.Play([&] { outcome = (this->*handler->play)(s); });
    if (!outcome && (s.keyword == "set" || s.keyword == "buff")) {
        m_Rig.OwnPlayerChanged();
    }
    // A hooked step that stopped inside the module's call stops the run once the statement that
    // made the call is done; it stopped first.
    if (!m_Rig.InsideCall() && m_HookStop) {
        outcome = std::exchange(m_HookStop, std::nullopt);
    }
    return outcome;
}

ScenarioRunner::ScenarioRunner(std::string text, std::string fileName, Rig& rig, std::ostream& errors)
    : m_Text(std::move(text)), m_FileName(std::move(fileName)), m_pRig(&rig), m_Errors(errors) {}

ScenarioRunner::ScenarioRunner(std::string text, std::string fileName, SandboxHost& host,
                               CreateTavrelFn create, std::ostream& trace, std::ostream& errors)
    : m_Text(std::move(text)), m_FileName(std::move(fileName)), m_pHost(&host), m_Create(create),
      m_pTrace(&trace), m_Errors(errors) {}

int ScenarioRunner::Run() {
    // A folder for pictures that cannot be written stops the run before its first step, once the
    // text has been found playable; a text that is not is reported by the play below.
    const CheckedText checked = CheckText(m_Text);
    m_nExpectations =
        static_cast<size_t>(std::count_if(checked.statements.begin(), checked.statements.end(),
                                          [](const Statement& s) { return s.keyword == "expect"; }));
    if (!checked.refusal && !m_bShotsDirReady &&
        std::any_of(checked.statements.begin(), checked.statements.end(), TakesPicture)) {
        if (const std::optional<std::string> reason = PrepareShotsDir(m_ShotsDir)) {
            m_Errors << m_FileName << ": " << *reason << '\n';
            if (m_pRunListener != nullptr) {
                m_pRunListener->OnStop(0, kScenarioUnplayable, *reason);
            }
            return kScenarioUnplayable;
        }
    }
    std::optional<Rig> ownRig;
    if (m_pRig == nullptr) {
        ownRig.emplace(*m_pHost, m_Create, m_EntryError, *m_pTrace);
    }
    LiveScenario live(ownRig ? *ownRig : *m_pRig, m_ShotsDir);
    if (m_TitleListener) {
        live.SetTitleListener(m_TitleListener);
    }
    live.SetRunListener(m_pRunListener);
    if (m_bServerOn) {
        if (const int code = live.Play("server on", m_FileName, m_Errors, 0); code != kScenarioPassed) {
            return code;
        }
    }
    // The whole file is lexed and checked before its first statement plays.
    return live.Play(checked, m_FileName, m_Errors);
}

} // namespace sandbox

#include "sandbox/scenario/LiveScenario.h"

#include "sandbox/scenario/Session.h"
#include "sandbox/worldfile/Lexer.h"

#include <ostream>

namespace sandbox {

LiveScenario::LiveScenario(SandboxHost& host, CreateTavrelFn create, std::string entryError,
                           std::ostream& trace, std::string shotsDir)
    : m_EntryError(std::move(entryError)),
      m_pSession(std::make_unique<Session>(host, create, m_EntryError, trace, std::move(shotsDir))) {}

LiveScenario::~LiveScenario() = default;

int LiveScenario::Play(std::string_view text, std::string_view origin, std::ostream& errors, int firstLine) {
    const LexResult lexed = Lex(text);
    const int offset = firstLine - 1;
    const auto stopAt = [&](int line, int code, const std::string& reason) {
        errors << origin << ':' << line << ": " << reason << '\n';
        if (m_pRunListener != nullptr) {
            m_pRunListener->OnStop(line, code, reason);
        }
        return code;
    };
    if (lexed.error) {
        return stopAt(lexed.error->line + offset, kScenarioUnplayable, lexed.error->reason);
    }
    for (const Statement& statement : lexed.statements) {
        if (const std::optional<std::string> reason = Session::Check(statement)) {
            return stopAt(statement.line + offset, kScenarioUnplayable, *reason);
        }
    }
    for (Statement statement : lexed.statements) {
        statement.line += offset;
        if (m_pRunListener != nullptr) {
            m_pRunListener->OnStatement(statement.line);
        }
        if (Outcome stop = m_pSession->Play(statement)) {
            return stopAt(stop->line != 0 ? stop->line : statement.line, stop->code, stop->message);
        }
    }
    return kScenarioPassed;
}

void LiveScenario::EndInputStep() {
    m_pSession->EndInputStep();
}

bool LiveScenario::Started() const {
    return m_pSession->Started();
}

void LiveScenario::SetRemote(IRemoteTeam* remote) {
    m_pSession->SetRemote(remote);
}

bool LiveScenario::SyncRemote() {
    return m_pSession->SyncBetweenSteps();
}

TeamServer& LiveScenario::Server() {
    return m_pSession->Server();
}

void LiveScenario::SetRunListener(IRunListener* listener) {
    m_pRunListener = listener;
    m_pSession->SetRunListener(listener);
}

void LiveScenario::SetTitleListener(std::function<void(const std::string&)> listener) {
    m_pSession->SetTitleListener(std::move(listener));
}

} // namespace sandbox

#include "sandbox/scenario/LiveScenario.h"

#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/Session.h"
#include "sandbox/worldfile/Lexer.h"

#include <ostream>

namespace sandbox {

LiveScenario::LiveScenario(Rig& rig, std::string shotsDir)
    : m_Rig(rig), m_pSession(std::make_unique<Session>(rig, std::move(shotsDir))) {}

LiveScenario::LiveScenario(SandboxHost& host, CreateTavrelFn create, std::string entryError,
                           std::ostream& trace, std::string shotsDir)
    : m_pOwnRig(std::make_unique<Rig>(host, create, std::move(entryError), trace)), m_Rig(*m_pOwnRig),
      m_pSession(std::make_unique<Session>(m_Rig, std::move(shotsDir))) {}

LiveScenario::~LiveScenario() {
    m_pSession.reset();
    if (m_pRunListener != nullptr) {
        m_Rig.SetRunListener(nullptr);
    }
}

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

TeamServer& LiveScenario::Server() {
    return m_pSession->Server();
}

void LiveScenario::SetRunListener(IRunListener* listener) {
    m_pRunListener = listener;
    m_Rig.SetRunListener(listener);
}

void LiveScenario::SetTitleListener(std::function<void(const std::string&)> listener) {
    m_pSession->SetTitleListener(std::move(listener));
}

} // namespace sandbox

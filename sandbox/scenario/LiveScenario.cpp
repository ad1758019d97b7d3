#include "sandbox/scenario/LiveScenario.h"

#include "sandbox/scenario/Lexer.h"
#include "sandbox/scenario/Session.h"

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
    if (lexed.error) {
        errors << origin << ':' << lexed.error->line + offset << ": " << lexed.error->reason << '\n';
        return kScenarioUnplayable;
    }
    for (const Statement& statement : lexed.statements) {
        if (const std::optional<std::string> reason = Session::Check(statement)) {
            errors << origin << ':' << statement.line + offset << ": " << *reason << '\n';
            return kScenarioUnplayable;
        }
    }
    for (Statement statement : lexed.statements) {
        statement.line += offset;
        if (Outcome stop = m_pSession->Play(statement)) {
            errors << origin << ':' << (stop->line != 0 ? stop->line : statement.line) << ": "
                   << stop->message << '\n';
            return stop->code;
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

void LiveScenario::SetTitleListener(std::function<void(const std::string&)> listener) {
    m_pSession->SetTitleListener(std::move(listener));
}

} // namespace sandbox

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

CheckedText CheckText(std::string_view text) {
    LexResult lexed = Lex(text);
    CheckedText checked{std::move(lexed.statements), std::move(lexed.error)};
    if (!checked.refusal) {
        for (const Statement& statement : checked.statements) {
            if (std::optional<std::string> reason = Session::Check(statement)) {
                checked.refusal = LexError{statement.line, std::move(*reason)};
                break;
            }
        }
    }
    return checked;
}

int LiveScenario::Play(std::string_view text, std::string_view origin, std::ostream& errors, int firstLine) {
    return Play(CheckText(text), origin, errors, firstLine);
}

int LiveScenario::Play(const CheckedText& checked, std::string_view origin, std::ostream& errors,
                       int firstLine) {
    const int offset = firstLine - 1;
    const auto stopAt = [&](int line, int code, const std::string& reason) {
        errors << origin << ':' << line << ": " << reason << '\n';
        if (m_pRunListener != nullptr) {
            m_pRunListener->OnStop(line, code, reason);
        }
        return code;
    };
    if (checked.refusal) {
        return stopAt(checked.refusal->line + offset, kScenarioUnplayable, checked.refusal->reason);
    }
    std::optional<Statement> moved; // a statement of lines numbered from elsewhere than 1
    for (const Statement& written : checked.statements) {
        const Statement* statement = &written;
        if (offset != 0) {
            moved = written;
            moved->line += offset;
            statement = &*moved;
        }
        if (m_pRunListener != nullptr) {
            m_pRunListener->OnStatement(statement->line);
        }
        if (Outcome stop = m_pSession->Play(*statement)) {
            return stopAt(stop->line != 0 ? stop->line : statement->line, stop->code, stop->message);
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

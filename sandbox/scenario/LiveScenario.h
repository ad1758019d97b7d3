#pragma once

#include "sandbox/scenario/ScenarioRunner.h" // the exit codes
#include "sandbox/worldfile/Lexer.h"
#include "tavrel/Tavrel.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace sandbox {

class Rig;
class SandboxHost;
class Session;
class TeamServer;

// A text's statements, lexed once, with the first line that cannot be lexed or can never play
// (an unknown word, say); the statements are then not to be played.
struct CheckedText {
    std::vector<Statement> statements;
    std::optional<LexError> refusal;
};

CheckedText CheckText(std::string_view text);

// A scenario played a piece at a time on one rig: a file's statements, then lines as a tester
// types them, with steps of real input (the rig's) in between. The trace of every step goes to
// the rig's trace as the step ends. A module left started is released at the end, its trace
// dropped.
class LiveScenario {
public:
    LiveScenario(Rig& rig, std::string shotsDir);
    // On a rig of its own over the host and the module entry, writing to `trace`.
    LiveScenario(SandboxHost& host, CreateTavrelFn create, std::string entryError, std::ostream& trace,
                 std::string shotsDir);
    ~LiveScenario();
    LiveScenario(const LiveScenario&) = delete;
    LiveScenario& operator=(const LiveScenario&) = delete;

    // Plays the text's statements in order, its lines numbered from firstLine. A text that cannot
    // be lexed, or that holds a statement that can never play (an unknown word, say), plays
    // nothing. The first statement that stops the run ends it: ORIGIN:LINE: REASON goes to
    // `errors` and its exit code is returned; kScenarioPassed when none stopped.
    int Play(std::string_view text, std::string_view origin, std::ostream& errors, int firstLine = 1);
    // The same for a text checked already.
    int Play(const CheckedText& checked, std::string_view origin, std::ostream& errors, int firstLine = 1);

    Rig& GetRig() { return m_Rig; }

    // The team server of the rig: the world statements' teams and recruit entries are its.
    TeamServer& Server();

    // Hears each `title` as it is played.
    void SetTitleListener(std::function<void(const std::string&)> listener);

    // Hears each statement, step and stop; null stops the telling.
    void SetRunListener(IRunListener* listener);

private:
    // Declared before the session, which stands on it.
    std::unique_ptr<Rig> m_pOwnRig;
    Rig& m_Rig;
    std::unique_ptr<Session> m_pSession;
    IRunListener* m_pRunListener = nullptr;
};

} // namespace sandbox

#pragma once

// The inside of the scenario runner: one session plays the statements of a scenario in order,
// each as calls of the rig it stands on.
// Each group of statements has its own file (WorldStatements, HostSetup, ModuleSteps, HookSteps,
// Expectations); ScenarioRunner.cpp holds the table that maps a statement's word to its handler.
// A new statement is one handler declared here and defined in its group's file, and one row in
// that table.

#include "sandbox/rig/Rig.h"
#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/worldfile/Arguments.h"
#include "sandbox/worldfile/Lexer.h"
#include "tavrel/Tavrel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class XWindow;

namespace sandbox {

class SandboxHost;
class World;

// Why a run stops: its exit code and the reason written after FILE:LINE:. A stop that a hooked
// step made names the line of its `on` statement; 0 for the statement that was playing.
struct Stop {
    int code;
    std::string message;
    int line = 0;
};
// What a statement gives: nothing when the run goes on.
using Outcome = std::optional<Stop>;

inline Outcome Unplayable(std::string reason) {
    return Stop{kScenarioUnplayable, std::move(reason)};
}

inline Outcome Unplayable(const Arguments& args) {
    return Unplayable(args.Failure());
}

class Session {
public:
    Session(Rig& rig, std::string shotsDir);
    // Disarms the hooks, whose steps play on this session, and releases a module the scenario
    // left started; its trace is dropped.
    ~Session();

    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Outcome Play(const Statement& s);

    // Why the statement cannot be played whatever the world: an unknown word, a hook that cannot
    // be read, a title without text. Nothing for one that may play.
    static std::optional<std::string> Check(const Statement& s);

    // Hears each `title` as it is played.
    void SetTitleListener(std::function<void(const std::string&)> listener) {
        m_TitleListener = std::move(listener);
    }

    // The team server that answers this session's module, and keeps the teams of its world.
    TeamServer& Server() { return m_Server; }

private:
    // A row of the statement table: the word that starts a statement and the handler that plays it.
    struct Handler {
        std::string_view keyword;
        Outcome (Session::*play)(const Statement&);
    };
    static const Handler kHandlers[];
    // "unknown statement 'WORD'", with the nearest statement a slip of the keyboard may have meant.
    static std::string UnknownStatement(std::string_view keyword);

    // The world (WorldStatements.cpp).
    Outcome Player(const Statement& s);
    Outcome Char(const Statement& s);
    Outcome Set(const Statement& s);
    Outcome Profession(const Statement& s);
    Outcome Location(const Statement& s);
    Outcome Icon(const Statement& s);
    Outcome Blocked(const Statement& s);
    Outcome Buff(const Statement& s);
    Outcome Portrait(const Statement& s);

    // The team server (ServerSteps.cpp): server on|off before start, server board after it, and
    // the teams and recruit entries of other characters it keeps.
    Outcome Server(const Statement& s);
    Outcome Team(const Statement& s);
    Outcome Recruit(const Statement& s);
    Outcome Ballot(const Statement& s);

    // The host, before the module starts (HostSetup.cpp).
    Outcome NotStarted(const Statement& s) const;
    Outcome Host(const Statement& s);
    Outcome Refuse(const Statement& s);
    Outcome Mode(const Statement& s);
    Outcome Package(const Statement& s);

    // Hooks (HookSteps.cpp): `on CALL [FILTER]: STEP` arms the host's hook; the step plays inside
    // the module's call, its lines part of the step that made the call.
    Outcome On(const Statement& s);
    void PlayHooked(const Statement& step);

    // Steps (ModuleSteps.cpp).
    Outcome NeedModule() const;
    Outcome Start(const Statement& s);
    Outcome Release(const Statement& s);
    Outcome Recv(const Statement& s);
    Outcome Hub(const Statement& s);
    Outcome Action(const Statement& s);
    Outcome Call(const Statement& s);
    Outcome Deliver(const Statement& s);
    Outcome Box(const Statement& s);

    // Steps on the screen (ScreenSteps.cpp).
    // The window that the next bare word names; a failure of the arguments when there is none.
    XWindow* TakeWindow(Arguments& a, std::string* name);
    // A stop when the window, or one it lies in, is hidden: no pointer reaches it.
    Outcome Reachable(const XWindow* window);
    Outcome Move(const Statement& s);
    Outcome Press(const Statement& s);
    Outcome Pick(const Statement& s);
    // Presses the shown menu's row of a command id at the row's centre.
    Outcome Menu(const Statement& s);
    Outcome Type(const Statement& s);
    Outcome Key(const Statement& s);
    // Turns the wheel over the window's centre, or at the pointer for `wheel desktop N`.
    Outcome Wheel(const Statement& s);
    Outcome Tick(const Statement& s);
    Outcome Dump(const Statement& s);
    Outcome Shot(const Statement& s);

    // A connected run (RemoteSteps.cpp): the statements that the team server's world stands for
    // cannot play; `sync` is a step that delivers what the server sent.
    Outcome RemoteOnly(const Statement& s) const;
    Outcome Sync(const Statement& s);

    // A chapter's title: told to the title listener, nothing in the trace (ScenarioRunner.cpp).
    Outcome Title(const Statement& s);

    // Expectations on the lines of the last step (Expectations.cpp).
    // Ends a step on the rig, its lines kept for `expect`.
    void EndStep(int line, std::vector<std::string> results) { m_Rig.EndStep(line, std::move(results)); }
    Outcome Expect(const Statement& s);
    Outcome NotMet(const Statement& s, const std::string& why) const;

    Rig& m_Rig;
    SandboxHost& m_Host;
    World& m_World;
    TeamServer& m_Server;
    std::string m_ShotsDir;
    std::function<void(const std::string&)> m_TitleListener;

    std::optional<Stop> m_HookStop; // the first stop of a hooked step, reported once the run is back

    size_t m_nMatchedStep = 0; // the step that m_nMatched counts in
    size_t m_nMatched = 0;     // its trace lines up to the one the last expectation matched
};

} // namespace sandbox

#pragma once

// The inside of the scenario runner: one session plays the statements of a scenario in order.
// Each group of statements has its own file (WorldStatements, HostSetup, ModuleSteps, HookSteps,
// Expectations); ScenarioRunner.cpp holds the table that maps a statement's word to its handler.
// A new statement is one handler declared here and defined in its group's file, and one row in
// that table.

#include "sandbox/scenario/InboundBuilders.h"
#include "sandbox/scenario/ScenarioRunner.h"
#include "sandbox/server/RemoteTeam.h"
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
    Session(SandboxHost& host, CreateTavrelFn create, const std::string& entryError, std::ostream& trace,
            std::string shotsDir);
    // Releases a module the scenario left started; its trace is dropped.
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

    // Hears each step as it ends; null stops the telling.
    void SetRunListener(IRunListener* listener) { m_pRunListener = listener; }

    // Ends a step that no statement made, as EndStep does, when the module traced anything; its
    // lines have no statement line. Without lines the last step stays the one to expect on.
    void EndInputStep();
    bool Started() const { return m_pModule != nullptr; }

    // A connected run: the module's messages go to the team server the link reaches, what it
    // sends comes back at the end of each step, and the world's characters are the server's.
    void SetRemote(IRemoteTeam* remote) { m_pRemote = remote; }
    // A connected run between statements (play's frame loop): what the server sent meanwhile is
    // delivered, ending a step only when it made the module trace anything, so that an `expect`
    // typed later still looks at the last real step. True when a step ended.
    bool SyncBetweenSteps();

    // The team server that answers this session's module, and keeps the teams of its world.
    TeamServer& Server() { return m_Server; }

private:
    // A row of the statement table: the word that starts a statement and the handler that plays it.
    struct Handler {
        std::string_view keyword;
        Outcome (Session::*play)(const Statement&);
    };
    static const Handler kHandlers[];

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
    // Delivers what the server answered during the step, and what those answers made it answer,
    // each with the lines of a `recv` or `action` step; the lines go to the trace.
    void DeliverServerAnswers();
    // One answer: its `server ...` line, the module's lines and the result line.
    void DeliverServerAnswer(const ServerMessage& message);
    // An answer built, from the simulator or from a server over the network, and its words.
    void DeliverBuiltAnswer(const std::string& words, const BuiltAnswer& built);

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
    std::string DeliveryResult(int32_t type, int32_t code, const std::vector<uint8_t>& body);
    Outcome Start(const Statement& s);
    Outcome Release(const Statement& s);
    Outcome Recv(const Statement& s);
    Outcome Hub(const Statement& s);
    Outcome Action(const Statement& s);
    // The result lines of an action handed to the action service: "dropped action ..." or none.
    std::vector<std::string> DeliverAction(const ActionValue& action);
    Outcome Call(const Statement& s);
    Outcome Deliver(const Statement& s);
    Outcome Box(const Statement& s);

    // Steps on the screen (ScreenSteps.cpp).
    // The window that the next bare word names; a failure of the arguments when there is none.
    XWindow* TakeWindow(Arguments& a, std::string* name);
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
    // cannot play; `sync` is a step that delivers what the server sent; a change of the own
    // player reaches the others.
    Outcome RemoteOnly(const Statement& s) const;
    Outcome Sync(const Statement& s);
    void SyncRemote();
    void OwnPlayerChanged(int32_t role);
    void DeliverRemote(const RemoteDelivery& delivery);

    // A chapter's title: told to the title listener, nothing in the trace (ScenarioRunner.cpp).
    Outcome Title(const Statement& s);

    // Expectations on the lines of the last step (Expectations.cpp).
    // Ends a step: its trace lines, then its result lines, written out and kept for `expect`.
    void EndStep(int line, std::vector<std::string> results);
    Outcome Expect(const Statement& s);
    Outcome NotMet(const Statement& s, const std::string& why) const;

    SandboxHost& m_Host;
    World& m_World;
    CreateTavrelFn m_Create;
    const std::string& m_EntryError;
    std::ostream& m_Trace;
    std::string m_ShotsDir;
    ITavrel* m_pModule = nullptr;
    uint32_t m_nLife = 0; // the host's life of m_pModule, or of the module released last
    TeamServer m_Server;
    IRemoteTeam* m_pRemote = nullptr;
    std::function<void(const std::string&)> m_TitleListener;
    IRunListener* m_pRunListener = nullptr;

    int m_nHookDepth = 0;           // steps playing inside a module's call to the host
    std::optional<Stop> m_HookStop; // the first stop of a hooked step, reported once the run is back

    std::vector<std::string> m_StepLines;
    bool m_bStepped = false; // a step ran: a statement's, or one of real input
    int m_nStepLine = 0;     // line of the last step; 0 for one that no numbered statement made
    size_t m_nMatched = 0;   // trace lines of the step up to the one the last expectation matched
};

} // namespace sandbox

#pragma once

#include "sandbox/program/ProgramSettings.h"

#include <iosfwd>
#include <string>
#include <utility>

namespace sandbox::client {

// `cast FILE`: a team server and several clients, each a process of its own with its own module,
// played from one file (docs/team-server.md):
//
//   world: STATEMENT        a line of the server's world file
//   all: STATEMENT          played by every client as it starts
//   client NAME             starts a client seated on the character NAME
//   as NAME: STATEMENT      the client plays it; `as NAME: expect ...` looks at the lines that
//                           client printed since the last step of the cast
//   kill NAME               the client's process is killed
//   restart server          the server is stopped and started again on its port, with its world
//   pause NAME / resume NAME  the client reads nothing from the server until resumed
//   flood NAME [propose TEAM RULE] / calm NAME
//                           a client that is no module, seated on NAME, proposes the loot rule
//                           when told, then floods the server with NAME's character and ignored
//                           requests until calmed (net::Flooder)
//   wait MS                 the cast waits, the clients reading nothing meanwhile
//
// After every step the cast settles: each client syncs with the server until none has anything
// left to deliver. Every line is printed as `NAME| LINE`; the server's as `server| LINE`.
// The cast file is the program's file.
struct CastSettings : ProgramSettings {
    explicit CastSettings(ProgramSettings common) : ProgramSettings(std::move(common)) {}

    std::string sandboxProgram;
    std::string serverProgram;
    // How long one client or the server may take to answer one step.
    int stepTimeoutMs = 20000;
};

int RunCast(const CastSettings& settings, std::ostream& out, std::ostream& errors);

} // namespace sandbox::client

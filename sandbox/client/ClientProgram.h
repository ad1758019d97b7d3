#pragma once

#include "sandbox/net/Seat.h"
#include "sandbox/program/ProgramSettings.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <utility>

namespace sandbox::client {

// `run --connect HOST:PORT --as NAME FILE`: one player of a team server's world, with its own
// module, desktop and trace. FILE `-` takes statements from standard input, a line at a time, each
// answered by its trace lines and then the line kStepEnd followed by its exit code.
struct ClientSettings : ProgramSettings {
    explicit ClientSettings(ProgramSettings common) : ProgramSettings(std::move(common)) {}

    std::string address; // HOST:PORT, as given
    net::Seat seat;
};

// The group separator that starts it can begin no trace line (the trace writes control bytes as
// \xNN), so a program reading the answers cannot mistake a line for it; docs/team-server.md
// gives it byte for byte for people at a terminal, where the byte shows as nothing.
inline constexpr const char* kStepEnd = "\x1d"
                                        "end ";

int RunConnected(const ClientSettings& settings, std::ostream& out, std::ostream& errors);

} // namespace sandbox::client

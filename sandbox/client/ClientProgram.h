#pragma once

#include "sandbox/net/Seat.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace sandbox::client {

// `run --connect HOST:PORT --as NAME FILE`: one player of a team server's world, with its own
// module, desktop and trace. FILE `-` takes statements from standard input, a line at a time, each
// answered by its trace lines and then the line kStepEnd followed by its exit code.
struct ClientSettings {
    std::string scenarioFile; // `-` for standard input
    std::string scenarioText; // the file's text
    std::string modulePath;
    std::string dataDir;
    std::optional<std::string> shotsDir;
    std::string address; // HOST:PORT, as given
    net::Seat seat;
};

inline constexpr const char* kStepEnd = "\x1d"
                                        "end ";

int RunConnected(const ClientSettings& settings, std::ostream& out, std::ostream& errors);

} // namespace sandbox::client

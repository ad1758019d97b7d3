#pragma once

#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace sandbox::net {

// HOST:PORT as the command lines write a team server's address.
struct HostPort {
    std::string host;
    uint16_t port = 0;
};
// nullopt when the text is not HOST:PORT with a port from 0 to 65535.
std::optional<HostPort> ParseHostPort(const std::string& text);

// The first line of a key file without its line end; nullopt with the reason when there is none
// or it is longer than a Hello carries (kMaxKeyBytes).
std::optional<std::string> ReadKeyFile(const std::string& path, std::string& reason);

// What a client needs to take its seat: the server's address, the character's name in GBK and the
// access key.
struct Seat {
    HostPort address;
    std::string name;
    std::string key;
};
// The seat that `--connect ADDRESS --as NAME [--key-file FILE]` ask for; nullopt, with one line
// on `errors` that starts with `prefix` and says why, when they make none.
std::optional<Seat> ReadSeat(const std::string& address, const std::string& utf8Name,
                             const std::optional<std::string>& keyFile, const std::string& prefix,
                             std::ostream& errors);

} // namespace sandbox::net

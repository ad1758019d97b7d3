#include "sandbox/net/Seat.h"

#include "sandbox/net/Frame.h"
#include "sandbox/text/Gbk.h"

#include <fstream>
#include <ostream>

namespace sandbox::net {

std::optional<HostPort> ParseHostPort(const std::string& text) {
    // The last colon splits the text, so a host may hold colons itself: "::1:7000" gives host
    // "::1" and port 7000.
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return std::nullopt;
    }
    const std::string port = text.substr(colon + 1);
    // At most five digits reach std::stoul, so it cannot throw; "70000" has five and is turned
    // away by the comparison with 65535.
    if (port.empty() || port.size() > 5 || port.find_first_not_of("0123456789") != std::string::npos ||
        std::stoul(port) > 65535) {
        return std::nullopt;
    }
    return HostPort{text.substr(0, colon), static_cast<uint16_t>(std::stoul(port))};
}

std::optional<std::string> ReadKeyFile(const std::string& path, std::string& reason) {
    std::ifstream in(path, std::ios::binary);
    std::string key;
    if (!in || !std::getline(in, key)) {
        reason = "no key can be read from it";
        return std::nullopt;
    }
    // A file written on Windows ends its line with CR LF; neither is part of the key.
    while (!key.empty() && (key.back() == '\r' || key.back() == '\n')) {
        key.pop_back();
    }
    if (key.empty()) {
        reason = "no key can be read from it";
        return std::nullopt;
    }
    if (key.size() > kMaxKeyBytes) {
        reason = "a key of " + std::to_string(key.size()) + " bytes; the wire carries at most " +
                 std::to_string(kMaxKeyBytes);
        return std::nullopt;
    }
    return key;
}

std::optional<Seat> ReadSeat(const std::string& address, const std::string& utf8Name,
                             const std::optional<std::string>& keyFile, const std::string& prefix,
                             std::ostream& errors) {
    Seat seat;
    const std::optional<HostPort> hostPort = ParseHostPort(address);
    // A client connects to a port of its own choosing, never to "any".
    if (!hostPort || hostPort->port == 0) {
        errors << prefix << "--connect " << address << ": not HOST:PORT; see --help\n";
        return std::nullopt;
    }
    seat.address = *hostPort;
    // The length is checked after the conversion because the limit counts GBK bytes: a Chinese
    // character takes two, so sixteen fill the 32.
    const std::optional<std::string> name = Utf8ToGbk(utf8Name);
    if (!name || name->empty() || name->size() > kMaxNameBytes) {
        errors << prefix << "--as " << utf8Name << ": not a name of 1 to 32 GBK bytes; see --help\n";
        return std::nullopt;
    }
    seat.name = *name;
    if (keyFile) {
        std::string reason;
        const std::optional<std::string> key = ReadKeyFile(*keyFile, reason);
        if (!key) {
            errors << prefix << "--key-file " << *keyFile << ": " << reason << '\n';
            return std::nullopt;
        }
        seat.key = *key;
    }
    return seat;
}

} // namespace sandbox::net

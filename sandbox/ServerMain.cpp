// tavrel-server: the team server on a TCP address. It keeps the world of a world file (its
// characters, teams and recruit entries) and seats each client that connects on the character it
// names; the world's other characters still answer as their `answer` says. Every decision goes
// to standard output, a line each. docs/team-server.md says what travels on the wire. It has no
// host, module or screen: the world file's language is all it reads.

#include "sandbox/net/ChildProcess.h"
#include "sandbox/net/Seat.h"
#include "sandbox/net/TcpServer.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/text/FileText.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"
#include "sandbox/worldfile/WorldFile.h"

#include "sandbox/net/Asio.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

constexpr std::string_view kUsage =
    "usage: tavrel-server WORLD [--listen HOST:PORT] [--key-file FILE] [--hello-within MS] [--data DIR]\n"
    "\n"
    "  WORLD            a file of world statements (player, char, set, buff, profession, location,\n"
    "                   portrait, blocked, team, recruit, ballot) and comments, nothing else\n"
    "  --listen H:P     the address to listen on (default 127.0.0.1:7460; port 0 takes a free one)\n"
    "  --key-file FILE  clients must give the key this file holds (its first line, at most 64 bytes)\n"
    "  --hello-within MS  a connection that has not named its character by then is closed\n"
    "                   (default 10000)\n"
    "  --data DIR       accepted as the sandbox's programs take it; the server reads no game data\n"
    "\n"
    "It prints `listening on HOST:PORT` once it accepts clients, then a line for each event.\n"
    "SIGINT or SIGTERM stops it.\n";

// Returns the exit code as well, so that main can report a problem and leave in one statement.
int Fail(const std::string& message) {
    std::cerr << "tavrel-server: " << message << "\n";
    return 2;
}

// A numeric address: the server listens where it is told, never where a name may lead.
std::optional<asio::ip::tcp::endpoint> ParseAddress(const std::string& text) {
    const std::optional<sandbox::net::HostPort> hostPort = sandbox::net::ParseHostPort(text);
    asio::error_code error;
    const asio::ip::address host =
        hostPort ? asio::ip::make_address(hostPort->host, error) : asio::ip::address();
    // Both tests are needed: if the text does not split into host and port, make_address is not
    // called and error stays clear. A host name such as localhost splits well but fails in
    // make_address, which does not resolve names.
    if (!hostPort || error) {
        return std::nullopt;
    }
    return asio::ip::tcp::endpoint(host, hostPort->port);
}

} // namespace

int main(int argc, char** argv) {
    sandbox::net::UseBinaryStandardStreams();
    std::string worldPath;
    std::string listen = "127.0.0.1:7460";
    std::string keyFile;
    std::string dataDir; // unused: the programs that start the server pass every child --data
    std::string helloWithin;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--help" || arg == "-h") {
            std::cout << kUsage;
            return 0;
        }
        if (arg == "--listen" || arg == "--key-file" || arg == "--data" || arg == "--hello-within") {
            if (!hasValue) {
                return Fail(std::string(arg) + " needs a value; see --help");
            }
            (arg == "--listen"     ? listen
             : arg == "--key-file" ? keyFile
             : arg == "--data"     ? dataDir
                                   : helloWithin) = argv[++i];
        } else if (arg.starts_with("-") || !worldPath.empty()) {
            return Fail("unexpected argument '" + std::string(arg) + "'; see --help");
        } else {
            worldPath = arg;
        }
    }
    if (worldPath.empty()) {
        return Fail("no world file given; see --help");
    }
    const std::optional<asio::ip::tcp::endpoint> address = ParseAddress(listen);
    if (!address) {
        return Fail("--listen " + listen + ": not HOST:PORT with a numeric address");
    }
    sandbox::net::HubLimits limits;
    if (!helloWithin.empty()) {
        if (helloWithin.size() > 7 || helloWithin.find_first_not_of("0123456789") != std::string::npos ||
            std::stoi(helloWithin) == 0) {
            return Fail("--hello-within " + helloWithin + ": not a number of milliseconds from 1 to 9999999");
        }
        limits.helloWithin = std::chrono::milliseconds(std::stoi(helloWithin));
    }
    std::string key;
    if (!keyFile.empty()) {
        std::string reason;
        const std::optional<std::string> read = sandbox::net::ReadKeyFile(keyFile, reason);
        if (!read) {
            return Fail("--key-file " + keyFile + ": " + reason);
        }
        key = *read;
    }
    std::string reason;
    const std::optional<std::string> text = sandbox::ReadFileText(worldPath, reason);
    if (!text) {
        return Fail(worldPath + ": cannot be read: " + reason);
    }

    sandbox::World world;
    sandbox::Trace trace;
    sandbox::TeamServer server(world, trace);
    if (!sandbox::LoadWorldFile(*text, worldPath, world, server, std::cerr)) {
        return 2;
    }
    trace.TakeStep();

    asio::io_context io;
    std::optional<sandbox::net::TcpServer> sockets;
    try {
        sockets.emplace(io, *address);
    } catch (const std::system_error& error) {
        return Fail("cannot listen on " + listen + ": " + error.code().message());
    }
    const auto log = [](const std::string& line) { std::cout << line << std::endl; };
    sandbox::net::WorldHub hub(world, server, trace, *sockets, key, limits);
    sockets->Serve(hub, log);
    // The team server's clock, which closes loot-rule votes whose time ran out: real time, to a
    // tenth of a second.
    const auto started = std::chrono::steady_clock::now();
    asio::steady_timer clock(io);
    std::function<void()> tick = [&] {
        clock.expires_after(std::chrono::milliseconds(100));
        clock.async_wait([&](const asio::error_code& error) {
            if (error) {
                return;
            }
            hub.Advance(std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count());
            for (const std::string& line : hub.TakeLog()) {
                log(line);
            }
            tick();
        });
    };
    tick();
    asio::signal_set stop(io, SIGINT, SIGTERM);
    stop.async_wait([&](const asio::error_code&, int) { io.stop(); });
    std::cout << "listening on " << address->address().to_string() << ":" << sockets->Port() << std::endl;
    io.run();
    return 0;
}

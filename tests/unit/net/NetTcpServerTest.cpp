#ifndef _WIN32

#include "sandbox/net/Frame.h"
#include "sandbox/net/TcpServer.h"
#include "sandbox/net/WorldHub.h"
#include "sandbox/server/TeamServer.h"
#include "sandbox/trace/Trace.h"
#include "sandbox/world/World.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <thread>
#include <vector>

namespace {

namespace net = sandbox::net;

// The server of a one-character world, in a child process that may open two descriptors more
// than it has: its exit code is 0 when accepting failed and it wrote a few lines, not a flood.
[[noreturn]] void ServeOutOfDescriptors(int portPipe) {
    sandbox::World world;
    world.Rename(world.Char(1001), "a");
    sandbox::Trace trace;
    sandbox::TeamServer server(world, trace);
    asio::io_context io;
    net::TcpServer sockets(io, asio::ip::tcp::endpoint(asio::ip::address_v4::loopback(), 0));
    net::WorldHub hub(world, server, trace, sockets, "");
    int failed = 0;
    int lines = 0;
    sockets.Serve(hub, [&](const std::string& line) {
        ++lines;
        failed += line.starts_with("accept failed: ") ? 1 : 0;
    });
    const uint16_t port = sockets.Port();
    const int next = dup(0);
    close(next);
    rlimit limit{};
    getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(next + 2);
    const bool lowered = setrlimit(RLIMIT_NOFILE, &limit) == 0;
    const bool told = write(portPipe, &port, sizeof port) == sizeof port;
    io.run_for(std::chrono::seconds(5));
    _exit(lowered && told && failed >= 1 && lines <= 20 ? 0 : 1);
}

TEST(NetTcpServer, OutOfDescriptorsItPausesSaysSoOnceAndSeatsClientsOnceThereAreAgain) {
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' own checks open files, which a process out of descriptors cannot: they
    // report what they could not check as a fault.
    GTEST_SKIP() << "not under the sanitizers";
#endif
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        ServeOutOfDescriptors(pipeEnds[1]);
    }
    close(pipeEnds[1]);
    uint16_t port = 0;
    ASSERT_EQ(read(pipeEnds[0], &port, sizeof port), static_cast<ssize_t>(sizeof port));
    close(pipeEnds[0]);

    asio::io_context io;
    const asio::ip::tcp::endpoint server(asio::ip::address_v4::loopback(), port);
    {
        // More connections that say nothing than the server has descriptors for.
        std::vector<std::unique_ptr<asio::ip::tcp::socket>> silent;
        for (int i = 0; i < 8; ++i) {
            silent.push_back(std::make_unique<asio::ip::tcp::socket>(io));
            silent.back()->connect(server);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    }
    asio::ip::tcp::socket client(io);
    client.connect(server);
    asio::write(client, asio::buffer(net::MakeFrame(net::FrameKind::Hello,
                                                    net::Encode(net::Hello{1, "a", "", false}))));
    std::array<uint8_t, 11> welcome{};
    asio::error_code error;
    asio::read(client, asio::buffer(welcome), error);
    EXPECT_FALSE(error) << error.message();
    EXPECT_EQ(welcome[4], static_cast<uint8_t>(net::FrameKind::Welcome));
    client.close();

    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

} // namespace

#endif
